#pragma once
// "You will need to restart the program...": information icon, Cancel, Try Again and Continue,
// titled with the product title. Whichever button closes it, the caller goes on the same way.
void ShowRestartNotice();
