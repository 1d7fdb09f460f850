#pragma once
// Where error reports go: registry section "Settings", value "SupportAddress"; the built-in
// address when it is missing or blank. Loaded into the error box's text at start-up.
void LoadSupportAddress();
