// The status line keeps what a line of the overlay can show.
#include <gtest/gtest.h>

#include <string>

#include "QV_initial_loader/ViewerCore/ViewerText.h"

TEST(StatusLine, KeepsAtMost131Characters) {
    const std::string path(300, 'p');
    setStatusLine("FILE: %s", path.c_str());
    EXPECT_EQ(std::string(statusLine), ("FILE: " + path).substr(0, 131));
    setStatusLine("%s", "");
}
