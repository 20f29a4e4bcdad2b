// Every fuzz target formats each line the viewer would write and writes none: the formatting
// stays under test without a file opened and closed per line.
#include "Kestrun/Log/LogWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink(LogSink::FormatOnly);
    return 0;
}
