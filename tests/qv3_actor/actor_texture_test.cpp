// The actor's texture decoder: stored depths to four bytes, damaged sub headers refused, the
// remap of an index by a texture count of minus one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

namespace {

// The figure with this one texture in an archive of its own, loaded with its textures decoded only.
struct TexturedFigure {
    static QV3ActorModel figure(const QV3TexImage& image) {
        QV3ActorModel model = qv3FigureModel(1);
        model.textures = {image};
        return model;
    }
    explicit TexturedFigure(const QV3TexImage& image) : arc(oneModel(figure(image))) {
        loaded = actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly) == 1;
    }
    // The texture's pixels as the decoder gives them.
    bool pixels(qv3_tex_sub_header& sub, std::vector<uint8_t>& bgra) {
        return actor.loadTexPixels(actor.modelOffset + actor.baseHeader.texOffset, 0, arc.in, sub, bgra);
    }

    Archive arc;
    QV3_Actor actor;
    bool loaded = false;
};

} // namespace

TEST(ActorTexture, StoredDepthsExpandToFourBytes) {
    struct Case {
        const char* what;
        QV3TexImage image;
        std::vector<uint8_t> first;  // the first pixel, blue, green, red, alpha
    };
    QV3TexImage bits10to14 = qv3UniformTexture16(2, 2, 0x7C00);
    QV3TexImage bit15low5 = qv3UniformTexture16(2, 2, 0x801F);
    QV3TexImage key24;
    key24.width = 2;
    key24.height = 1;
    key24.bpp = 24;
    key24.pixels = {0, 10, 20, 0, 0, 20};
    QV3TexImage wide24 = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    wide24.bpp = 24;  // its size says 32 bits
    QV3TexImage eight;
    eight.width = 2;
    eight.height = 2;
    eight.bpp = 8;
    eight.pixels = {9, 9, 9, 9};
    const Case cases[] = {
        {"16-bit red", bits10to14, {0, 0, 248, 0}},
        {"16-bit blue with alpha", bit15low5, {248, 0, 0, 255}},
        {"24-bit colour key", key24, {0, 10, 20, 0}},
        {"24-bit declared, 32-bit stored", wide24, {1, 2, 3, 4}},
        {"8-bit is kept as stored", eight, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TexturedFigure textured(c.image);
        ASSERT_TRUE(textured.loaded);
        qv3_tex_sub_header sub{};
        std::vector<uint8_t> bgra;
        ASSERT_TRUE(textured.pixels(sub, bgra));
        ASSERT_EQ(bgra.size(), static_cast<size_t>(sub.width * sub.height * 4));
        EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 4), c.first);
        if (std::string(c.what) == "24-bit colour key") {
            EXPECT_EQ(bgra[7], 255);
        }
    }
}

TEST(ActorTexture, DamagedSubHeadersAreRefused) {
    QV3TexImage huge = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    huge.width = 65535;
    huge.height = 65535;
    QV3TexImage empty = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    empty.width = 0;
    for (const QV3TexImage& image : {huge, empty}) {
        TexturedFigure textured(image);
        ASSERT_TRUE(textured.loaded);
        qv3_tex_sub_header sub{};
        std::vector<uint8_t> bgra;
        EXPECT_FALSE(textured.pixels(sub, bgra));
    }
}

TEST(ActorTexture, RemapOfTheLowestIndexByATextureCountOfMinusOne) {
    qvtest::ScopedTempCwd cwd;
    QV3ActorModel model = qv3FigureModel(1);
    model.numTex = -1;         // every index taken modulo -1 is 0
    model.totalModelTex = 1;   // and 0 lies past an empty batch but within the model's count
    model.textures.clear();
    model.texSeq[0] = {INT32_MIN, 0};
    Archive arc(oneModel(model));
    QV3_Actor actor;
    EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    EXPECT_NE(errorLog().find("QV3_Actor::loadTex - WARNING: TexIndex is out of range of batch Header(0 of 0)"), std::string::npos);
    EXPECT_NE(errorLog().find("\tSetting value to 0"), std::string::npos);
}
