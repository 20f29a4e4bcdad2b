// The model scans of an archive: how many models its index holds, whatever the records say.
#include <gtest/gtest.h>

#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

TEST(ActorScan, ModelNumberRange) {
    const std::vector<uint8_t> model = qv3ActorItemBytes(qv3FigureModel(3));
    const std::vector<uint8_t> small = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<int64_t> sizes;  // 0: a small non-model item; else a model item of that size
        int min, max;
    };
    const Case cases[] = {
        {"none qualifies", {0, 0, 0}, 1, 3},
        {"model in the last record", {0, 0, kModelSize}, 2, 3},
        {"model in record 0 only", {kModelSize, 0, 0}, 0, 1},
        {"exactly 64 KiB is not seen", {0, 0x10000, 0}, 1, 3},
        {"between the two bounds", {0, 0x20000, 0}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV3ArcWriter arc;
        for (int64_t s : c.sizes) {
            if (s == 0) {
                arc.addItem(small);
            } else {
                arc.addItem(model, s);
            }
        }
        Archive a(arc.bytes());
        QV3_Actor actor;
        EXPECT_EQ(actor.getMinModelFrom(a.in, "x.arc"), c.min);
        EXPECT_EQ(actor.getMaxModelFrom(a.in, "x.arc"), c.max);
    }
}
