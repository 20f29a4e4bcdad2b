// The palette lookup both draws of the edition-3 actor make: a matrix the table holds, or the
// identity with one line for the first miss of a draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3ActorPalette.h"
#include "tests/support/TempDir.h"

TEST(ActorPalette, AnEntryOutsideTheTableIsTheIdentityAndTheFirstMissOfADrawIsLogged) {
    std::vector<Matrix4> table(3);
    for (int i = 0; i < 3; ++i) table[static_cast<size_t>(i)].m[3] = static_cast<float>(10 + i);
    struct Case {
        const char* name;
        int64_t index;
        bool reportedBefore;
        float translation;   // element 3 of the entry: 0 for the identity
        std::string line;    // Error.txt afterwards
    } cases[] = {
        {"the first entry", 0, false, 10.0f, ""},
        {"the last entry", 2, false, 12.0f, ""},
        {"one past the table", 3, false, 0.0f, "QV3_Actor::draw - ERROR: Prim 7 names matrix 3 of 3 - using the identity\n"},
        {"a negative index", -1, false, 0.0f, "QV3_Actor::draw - ERROR: Prim 7 names matrix -1 of 3 - using the identity\n"},
        {"a byte no table reaches", 255, false, 0.0f, "QV3_Actor::draw - ERROR: Prim 7 names matrix 255 of 3 - using the identity\n"},
        {"a miss after the draw's first", 3, true, 0.0f, ""},
    };
    for (const Case& c : cases) {
        qvtest::ScopedTempCwd cwd;
        bool reported = c.reportedBefore;
        const Matrix4& entry = actorPaletteEntry(table, c.index, reported, 7);
        EXPECT_EQ(entry.m[3], c.translation) << c.name;
        EXPECT_EQ(entry.m[0], 1.0f) << c.name;
        EXPECT_EQ(reported, c.reportedBefore || !c.line.empty()) << c.name;
        EXPECT_EQ(qvtest::readFile("Error.txt"), c.line) << c.name;
    }
}
