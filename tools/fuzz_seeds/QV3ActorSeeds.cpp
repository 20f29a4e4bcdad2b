#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

// Small archives: a figure with one animation, one with the model first, and a dense model; each
// behind the options byte of the target: without options, with the trace option, with the probes.
FuzzSeedList qv3ActorFuzzSeeds() {
    QV3ArcWriter a;
    a.addItem(qv3ActorItemBytes(qv3FigureModel(5)));
    a.addItem(qv3FigureAnimItem(5, 2, 0.5f));
    QV3ArcWriter b;
    b.addItem(qv3FigureAnimItem(9, 1, 0.3f));
    b.addItem(qv3ActorItemBytes(qv3DenseModel(9, 12, 96)));
    FuzzSeedList seeds;
    for (uint8_t options : {0, 1, 2})
        for (const std::vector<uint8_t>& archive : {a.bytes(), b.bytes()})
            seeds.push_back(fuzzInput({options}, {&archive}));
    return seeds;
}
