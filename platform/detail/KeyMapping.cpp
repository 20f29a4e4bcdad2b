#include "platform/detail/KeyMapping.h"

#include <X11/keysym.h>

#include "platform/Input.h"

namespace qvplatform {

namespace {

struct KeyName {
    int virtualKey;
    KeySym symbol;
};

// Keys named by a virtual code other than their letter or digit.
constexpr KeyName kNamedKeys[] = {
    {VK_BACK, XK_BackSpace}, {VK_TAB, XK_Tab},         {VK_RETURN, XK_Return},
    {VK_PAUSE, XK_Pause},    {VK_CAPITAL, XK_Caps_Lock}, {VK_ESCAPE, XK_Escape},
    {VK_SPACE, XK_space},    {VK_PRIOR, XK_Prior},     {VK_NEXT, XK_Next},
    {VK_END, XK_End},        {VK_HOME, XK_Home},       {VK_LEFT, XK_Left},
    {VK_UP, XK_Up},          {VK_RIGHT, XK_Right},     {VK_DOWN, XK_Down},
    {VK_INSERT, XK_Insert},  {VK_DELETE, XK_Delete},   {VK_F1, XK_F1},
    {VK_F2, XK_F2},          {VK_F3, XK_F3},           {VK_F4, XK_F4},
    {VK_F5, XK_F5},          {VK_F6, XK_F6},           {VK_F7, XK_F7},
    {VK_F8, XK_F8},          {VK_F9, XK_F9},           {VK_F10, XK_F10},
    {VK_F11, XK_F11},        {VK_F12, XK_F12},         {VK_LSHIFT, XK_Shift_L},
    {VK_RSHIFT, XK_Shift_R}, {VK_LCONTROL, XK_Control_L}, {VK_RCONTROL, XK_Control_R},
    {VK_LMENU, XK_Alt_L},    {VK_RMENU, XK_Alt_R},
};

} // namespace

int virtualKeyForKeysym(KeySym symbol) {
    if (symbol >= XK_a && symbol <= XK_z) return 'A' + static_cast<int>(symbol - XK_a);
    if (symbol >= XK_A && symbol <= XK_Z) return 'A' + static_cast<int>(symbol - XK_A);
    if (symbol >= XK_0 && symbol <= XK_9) return '0' + static_cast<int>(symbol - XK_0);
    switch (symbol) {
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: return VK_MENU;
    default: break;
    }
    for (const KeyName& key : kNamedKeys)
        if (key.symbol == symbol) return key.virtualKey;
    return 0;
}

int keysymsForVirtualKey(int virtualKey, KeySym symbols[2]) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        symbols[0] = XK_a + static_cast<KeySym>(virtualKey - 'A');
        return 1;
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        symbols[0] = XK_0 + static_cast<KeySym>(virtualKey - '0');
        return 1;
    }
    switch (virtualKey) {
    case VK_SHIFT: symbols[0] = XK_Shift_L; symbols[1] = XK_Shift_R; return 2;
    case VK_CONTROL: symbols[0] = XK_Control_L; symbols[1] = XK_Control_R; return 2;
    case VK_MENU: symbols[0] = XK_Alt_L; symbols[1] = XK_Alt_R; return 2;
    default: break;
    }
    for (const KeyName& key : kNamedKeys) {
        if (key.virtualKey == virtualKey) {
            symbols[0] = key.symbol;
            return 1;
        }
    }
    return 0;
}

bool isExtendedKey(KeySym symbol) {
    switch (symbol) {
    case XK_Control_R: case XK_Alt_R: case XK_Insert: case XK_Delete: case XK_Home: case XK_End:
    case XK_Prior: case XK_Next: case XK_Left: case XK_Up: case XK_Right: case XK_Down:
        return true;
    default:
        return false;
    }
}

} // namespace qvplatform
