#pragma once
// The entry-point loader's own unformatted log writer: the text exactly as given (no line end is
// added), one open-write-close of the level's file. It keeps its own first-write flags, apart from
// every module's logMessage state.
void logString(int level, const char* text);
