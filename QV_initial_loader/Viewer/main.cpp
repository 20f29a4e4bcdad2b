#include "platform/win32.h"

int main() { return WinMain(nullptr, nullptr, nullptr, SW_SHOW); }
