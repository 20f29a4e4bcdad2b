// The character archives of the edition-3 sample data: "chra.arc" (a model number that fails to
// load before a loadable one, animations before and after their models), "chrb.arc" (two
// figures) and "chrpl.arc" with the fixed test actor at model number 51.
#include <cstring>
#include <string>

#include "tools/sample_data/SampleTree.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3TextureBatchWriter.h"

namespace {

// Model items are declared larger than 1 MiB, as the model scans expect of a model; the rest of
// the item is a hole in the file.
constexpr int64_t kModelItemSize = 0x180000;

std::vector<uint8_t> textureItem() {
    const uint8_t a[4] = {0, 0, 255, 255};
    const uint8_t b[4] = {255, 255, 255, 255};
    return qv3TexBatchBytes({qv3CheckerTexture32(4, 4, 2, a, b)}, 0, 0);
}

int32_t addModel(QV3ArcWriter& arc, const QV3ActorModel& model) {
    return arc.addItem(qv3ActorItemBytes(model), kModelItemSize);
}

// A figure whose first primitive has 40-byte vertices: the scans take it for a model, the load
// refuses it.
std::vector<uint8_t> brokenFigure(int32_t modelID) {
    QV3ActorLayout layout;
    std::vector<uint8_t> bytes = qv3ActorItemBytes(qv3FigureModel(modelID), &layout);
    ByteWriter patched;
    patched.bytes(bytes);
    const int64_t prim = layout.primitives.front();
    const int32_t numVerts = 24 * 4;
    int32_t headerSize = 0;
    std::memcpy(&headerSize, bytes.data() + prim + 8, 4);
    patched.patchI32(static_cast<size_t>(prim + qv3actor_field::kPrimVertSectionSize), headerSize + numVerts * 40);
    return patched.data();
}

} // namespace

QV3ArcWriter qv3SampleActorArchive(const std::string& name) {
    if (name == "chra.arc") {
        QV3ArcWriter a;
        a.addItem(textureItem());                                   // 0
        a.addItem(qv3FigureAnimItem(104, 24, 0.5f));                // 1: an animation of model 4
        a.addItem(qv3FigureAnimItem(107, 16, 0.9f));                // 2: of model 7
        a.addItem(brokenFigure(103), kModelItemSize);               // 3: fails to load
        addModel(a, qv3FigureModel(104));                           // 4
        a.addItem(qv3FigureAnimItem(104, 12, 1.0f));                // 5
        a.addItem(textureItem());                                   // 6
        addModel(a, qv3FigureModel(107, {1.2f, 1.3f, 110.0f}));     // 7
        a.addItem(qv3FigureAnimItem(107, 30, 0.4f));                // 8
        return a;
    }
    if (name == "chrb.arc") {
        QV3ArcWriter b;
        addModel(b, qv3FigureModel(201, {0.9f, 0.8f, 80.0f}));      // 0
        b.addItem(qv3FigureAnimItem(201, 20, 0.7f));                // 1
        addModel(b, qv3FigureModel(202, {1.1f, 1.0f, 100.0f}));     // 2
        b.addItem(qv3FigureAnimItem(202, 24, 0.6f));                // 3
        b.addItem(qv3FigureAnimItem(202, 10, 1.1f));                // 4
        return b;
    }
    QV3ArcWriter pl;
    for (int k = 0; k < 51; ++k) pl.addItem(textureItem());         // 0 - 50
    addModel(pl, qv3FigureModel(151));                              // 51: the test actor
    pl.addItem(qv3FigureAnimItem(151, 24, 0.8f));                   // 52
    pl.addItem(qv3FigureAnimItem(151, 8, 0.3f));                    // 53
    return pl;
}

bool writeQV3ActorSamples(const std::string& editionDir) {
    for (const char* name : {"chra.arc", "chrb.arc", "chrpl.arc"})
        if (!qv3SampleActorArchive(name).writeSparse(editionDir + name)) return false;
    return true;
}
