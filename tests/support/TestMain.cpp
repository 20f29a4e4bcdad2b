// The test programs' main: like the viewer, each asks for the log files its tests read.
#include <gtest/gtest.h>

#include "Kestrun/Log/LogFiles.h"

int main(int argc, char** argv) {
    askForLogFiles();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
