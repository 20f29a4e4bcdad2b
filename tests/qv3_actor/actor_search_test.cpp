// The model search of one archive load: its index read once, its lines as far as the action's
// bounds.
#include <gtest/gtest.h>

#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ModelKeys.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

// The model search of one archive load reads the index once, and writes the lines of every read
// the search makes of it: each warns of every empty slot, each try writes its banner. Only what
// an index of a great many empty slots repeats stops at the action's bounds: an index of 65,536
// zero records once cost a read of the whole index and five lines for each of them.
TEST(ActorSearch, TriesOfOneLoadWriteEveryReadsLinesAsFarAsTheActionsBounds) {
    struct Case {
        const char* what;
        int32_t empty;      // zero records before the items
        int32_t items;      // small non-model items after them
        int64_t logged;     // tries whose lines are written
        int64_t warnings;   // index warnings written
    };
    // getMinModel finds none (1), getMaxModel gives the count: numbers 1 ... count - 1 are tried,
    // each a read of the index as the scans are.
    const Case cases[] = {
        {"a few empty slots, all logged", 5, 2, 6, (2 + 6) * 5},
        {"more empty slots than items, all logged", 100, 30, 129, (2 + 129) * 100},
        // The first try of an empty slot and as many again as the bound on repeated tries.
        {"65,536 zero records", 65536, 0, 1 + kMaxRepeatedItemTries, kMaxArcIndexWarnings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempCwd cwd;
        QV3ArcWriter arc;
        for (int32_t i = 0; i < c.empty; ++i) arc.addEmpty();
        for (int32_t i = 0; i < c.items; ++i) arc.addItem({1, 2, 3, 4});
        ASSERT_TRUE(arc.writeSparse("chrzz.arc"));
        EXPECT_FALSE(loadQV3ModelArchive("chrzz.arc"));
        const std::string log = errorLog();
        const int64_t tried = c.empty + c.items - 1;
        EXPECT_EQ(occurrences(log, "QV3_Actor::loadModel - Loading 'chrzz.arc'"), c.logged);
        EXPECT_EQ(occurrences(log, "is invalid (0) - Setting data to 0"), c.warnings);
        const bool cut = c.logged < tried;
        EXPECT_EQ(occurrences(log, "ArcArchive 'chrzz.arc' - NOTE: "), cut ? 2 : 0);
        if (cut) {
            EXPECT_NE(log.find("ArcArchive 'chrzz.arc' - NOTE: " + std::to_string(tried - c.logged) +
                               " further lines of tries of records naming an item already tried were not written"),
                      std::string::npos);
        }
        // The bounds' lines and a try's few: some 5 MB at most, whatever the index holds.
        EXPECT_LT(log.size(), 64u * kMaxArcIndexWarnings + 400u * kMaxRepeatedItemTries);
    }
}
