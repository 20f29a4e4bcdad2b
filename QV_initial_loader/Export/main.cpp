#include <cstdio>

#include "QV_initial_loader/Export/ExportCommand.h"

int main(int argc, char** argv) { return runExportCommand(argc, argv, stdout, stderr); }
