// The leak check at exit suppresses what the GL driver keeps by the name of its library; that
// name is there only while the library is loaded.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/GlTestContext.h"

namespace {

std::set<std::string> loadedNow() {
    const std::vector<std::string> names = qvtest::loadedLibraries();
    return {names.begin(), names.end()};
}

TEST(GlTestContext, LibrariesTheContextLoadedStayLoadedAfterItIsGone) {
    const std::set<std::string> before = loadedNow();
    std::set<std::string> during;
    {
        qvtest::GlTestContext context(64, 64);
        ASSERT_TRUE(context.ok());
        during = loadedNow();
    }
    const std::set<std::string> after = loadedNow();
    int loadedByTheContext = 0;
    for (const std::string& name : during) {
        if (before.count(name)) continue;
        ++loadedByTheContext;
        EXPECT_TRUE(after.count(name)) << name << " was unloaded with the context";
    }
    EXPECT_GT(loadedByTheContext, 0) << "the context loaded no driver library";
}

} // namespace
