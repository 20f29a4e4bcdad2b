// The edition-2 model as the viewer takes it, on arbitrary bytes: the texture index's walk of
// its texture section, the model load, the draw without GL (pose, palettes, skinning, texture
// keys, traces; every draw checked against its arrays), then, when the input carries an
// animation, its frames attached to the model and the draw of every one of them. Input: one
// byte of options (trace, render trace, animation trace, skeleton overlay, the inverse test
// toggle), four bytes of the model's length, the model, then the animation file.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput input(data, size);
    if (input.fileSize() < 4) return 0;
    const uint8_t options = input.options();
    o_debug_render = (options & 2) != 0;
    o_anim_debug = (options & 4) != 0;
    displayMatrices = (options >> 3) & 1;
    testUse1st0 = (options >> 4) & 1;
    const uint8_t* head = input.bytes();
    const size_t declared = static_cast<size_t>(head[0]) | static_cast<size_t>(head[1]) << 8 |
                            static_cast<size_t>(head[2]) << 16 | static_cast<size_t>(head[3]) << 24;
    const uint8_t* model = head + 4;
    const size_t rest = input.fileSize() - 4;
    const size_t modelSize = declared < rest ? declared : rest;

    RecordReader in;
    in.openMemory(model, modelSize);
    qv2_tex_index index;
    index.LoadModelFileInfoFrom(in, "fuzz.mdl");
    in.openMemory(model, modelSize);
    qv2_model figure;
    if (figure.loadFrom(in, "fuzz.mdl") != 0) {
        QV2CheckedModelDraws draws;
        qv2DrawChecked(figure, QV2DrawKind::Posed, draws);
        qv2DrawChecked(figure, QV2DrawKind::Posed, draws);
        const size_t animationSize = rest - modelSize;
        // The animation holder reads a file.
        static const FuzzScratchFile animation("model.anm");
        if (animationSize > 0 && animation.write(model + modelSize, animationSize)) {
            QV_Anim_Loader holder;
            const int32_t frames = figure.loadAnim(&holder, animation.path());
            for (int32_t f = 0; f < frames; ++f) {
                qv2DrawChecked(figure, QV2DrawKind::Posed, draws);
                figure.nextFrame();
            }
            figure.prevFrame();
            qv2DrawChecked(figure, QV2DrawKind::Posed, draws);
            figure.releaseData();
        }
    }
    o_debug = o_debug_render = o_anim_debug = false;
    displayMatrices = 0;
    testUse1st0 = 0;
    return 0;
}
