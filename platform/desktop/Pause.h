#pragma once
// Letting pending window events run, and sleeping, for programs that pace their keystrokes.
namespace desk {

void DoEvents();
void Sleep(int ms);

} // namespace desk
