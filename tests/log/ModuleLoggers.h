#pragma once
// Messages logged from sources of two other modules, each with its own writer state.
void logAsQV3Loader(int level, const char* text);
void logAsQV4Loader(int level, const char* text);
