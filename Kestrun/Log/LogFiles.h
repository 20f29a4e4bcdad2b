#pragma once
// A program writes the log files (LogWriter.h's logFileName) into its working directory only once
// it asks for them: the viewer asks before anything else, and so does every test program. A
// program that only reads game files writes none unless it asks too; its lines are counted all
// the same (logMessageCount).
void askForLogFiles();
