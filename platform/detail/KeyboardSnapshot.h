#pragma once
// The keymap snapshot behind GetAsyncKeyState, refreshed once per message pump.

namespace qvplatform {

void refreshKeyboardSnapshot();

} // namespace qvplatform
