// A generated edition-3 scene of 50,000 triangles with 56 textures of 256 x 256 (half 16-bit,
// half 32-bit; a texture header's classification bounds its texture number below 57), measured
// side by side with minimal references in the same run: the load against reading the archive's
// bytes, and against reading them once into new arrays as the load keeps them (each primitive's
// vertices in an array of its own, each image's bytes straight into a fresh buffer of its own),
// decoding the same RGBA images there with plain loops, uploading them with plain glTexImage2D
// calls and the load's texture parameters and writing the same log messages, at 1x, 4x and 16x of
// the scene (each side starting with no texture alive; the page faults of each side printed, and
// each size's first load beside its repeated loads, the allocator keeping freed memory as the
// viewer's start sets it; 64x would hold more vertices than a scene may); texture decoding against plain
// vectorised loops writing the same bytes; and a frame of SceneMap::render against a loop drawing
// the same arrays. Prints ratios (the machine is shared; times alone mean little). Needs an X
// display.
#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/Renderer/TextureParameters.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "benchmarks/reference/QV3SceneReference.h"
#include "benchmarks/support/SideBySide.h"
#include "tests/support/GlTestContext.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3SceneWriter.h"

namespace {

constexpr int kTextures = 56;
constexpr int kSide = 256;
constexpr int kPrims = 500;
constexpr int kStripVerts = 102;   // 100 triangles each
constexpr const char* kPath = "qv3_scene_bench.arc";

// Textures of kSide times this at a scale of the scene.
int sideFactor(int scale) { return scale == 16 ? 4 : scale == 4 ? 2 : 1; }

QV3Scene benchScene(int scale) {
    const int textures = kTextures, prims = kPrims * scale, side = kSide * sideFactor(scale);
    QV3Scene scene;
    for (int t = 0; t < textures; ++t) {
        const uint8_t a[4] = {static_cast<uint8_t>(t * 4), 90, 200, 255}, b[4] = {10, static_cast<uint8_t>(t * 3), 40, 255};
        scene.localTextures.push_back(t % 2 ? qv3CheckerTexture16(side, side, 8, 0xFC00, static_cast<uint16_t>(0x8000 | t))
                                            : qv3CheckerTexture32(side, side, 8, a, b));
    }
    for (int p = 0; p < prims; ++p) {
        QV3ScenePrim prim;
        if (p < textures) prim.tex = QV3SceneTexSelect{3, p, 1};
        for (int v = 0; v < kStripVerts; ++v) {
            const float x = static_cast<float>(v / 2) * 0.2f - 5.0f, y = static_cast<float>(v % 2) * 0.2f + (p % kPrims) * 0.02f - 5.0f;
            prim.verts.push_back({x, y, 0, x, y});
        }
        scene.prims.push_back(prim);
    }
    return scene;
}

void deleteLoadedTextures() {
    for (int32_t i = static_cast<int32_t>(g_texMgr.textures.size()) - 1; i >= 0; --i) g_texMgr.DeleteTextureAt(i);
}

// One frame around a draw: the clear, the scene's scale, the draw and glFinish.
std::function<void()> sceneFrame(std::function<void()> draw) {
    return [draw] {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glScalef(0.1f, -0.1f, -0.1f);
        draw();
        glFinish();
    };
}

} // namespace

int main() {
    keepFreedMemoryForNextLoads();   // as the viewer's start does
    std::filesystem::create_directories("reference");
    qvtest::GlTestContext gl(128, 128);
    if (!gl.ok()) qvbench::fail("no GL context (needs an X display)");
    glViewport(0, 0, 128, 128);
    // The load against reading the archive's bytes, and against reading them and uploading the
    // same RGBA images with plain calls; at three sizes.
    std::vector<GrowthPoint> growth;
    QV3SceneLayout layout;
    QV3ArcWriter arc;
    std::vector<uint8_t> file;
    for (int scale : kGrowthScales) {
        layout = QV3SceneLayout();
        arc = QV3ArcWriter();
        std::vector<uint8_t> item = qv3SceneBytes(benchScene(scale), &layout);
        const int64_t itemSize = std::max<int64_t>(static_cast<int64_t>(item.size()), 0x100000 + 0x1000);
        arc.addItem(std::move(item), itemSize);
        file = arc.bytes();
        if (!writeFileBytes(kPath, file)) qvbench::fail("%s could not be written", kPath);
        // Where the textures the load uploads lie, found beforehand for the reference.
        const int textures = kTextures, side = kSide * sideFactor(scale);
        std::vector<qv3_tex_sub_header> subs(static_cast<size_t>(textures));
        std::vector<int64_t> pixelsAt(static_cast<size_t>(textures));
        {
            RecordReader mem;
            mem.openMemory(file.data(), file.size());
            const int64_t batch = arc.itemOffset(0) + layout.texSegOffset;
            for (int t = 0; t < textures; ++t)
                if (!readTexSegment(mem, batch, t, subs[static_cast<size_t>(t)], pixelsAt[static_cast<size_t>(t)]))
                    qvbench::fail("texture %d of the %dx scene has no segment", t, scale);
        }
        LogReplay log;
        qvbench::Best first;
        qvbench::timeRound(first, [&] {
            log.capture([&] {
                SceneMap map;
                map.loadArcScene(kPath, 0);
                glFinish();
            });
        });
        deleteLoadedTextures();
        // Where the bytes the load reads lie: each image's pixels, each primitive's vertices and
        // the rest (headers, transforms), each read once by the reference below.
        struct Range {
            int64_t at;
            size_t bytes;
        };
        std::vector<Range> vertices, others;
        for (int32_t header : layout.primHeaderOffsets)
            vertices.push_back({arc.itemOffset(0) + header + static_cast<int64_t>(sizeof(qv3_scene_prim_header)),
                                kStripVerts * sizeof(qv3_scene_vertex)});
        {
            std::vector<Range> taken = vertices;
            for (size_t i = 0; i < subs.size(); ++i)
                taken.push_back({pixelsAt[i], static_cast<size_t>(int64_t{subs[i].width} * subs[i].height * subs[i].bpp / 8)});
            std::sort(taken.begin(), taken.end(), [](const Range& x, const Range& y) { return x.at < y.at; });
            int64_t cursor = 0;
            for (const Range& r : taken) {
                if (r.at > cursor) others.push_back({cursor, static_cast<size_t>(r.at - cursor)});
                cursor = std::max(cursor, r.at + static_cast<int64_t>(r.bytes));
            }
            if (cursor < static_cast<int64_t>(file.size())) others.push_back({cursor, file.size() - static_cast<size_t>(cursor)});
        }
        size_t othersBytes = 0;
        for (const Range& r : others) othersBytes += r.bytes;
        std::vector<GLuint> names(static_cast<size_t>(textures));
        std::vector<std::vector<qv3_scene_vertex>> referencePrims;   // kept as long as the load's map
        // Every byte read once, into new buffers allocated in the timing as the load allocates
        // them: the rest into one buffer, each primitive's vertices into an array of its own
        // (cleared when made, as the load's are), each image's pixels straight into its own
        // buffer (16-bit ones into one buffer for the load's images, then widened); each image
        // uploaded with the load's texture parameters and its error check; the same log messages.
        const auto reference = [&] {
            const int fd = ::open(kPath, O_RDONLY);
            if (fd < 0) qvbench::fail("%s could not be opened", kPath);
            bool allRead = true;
            std::unique_ptr<uint8_t[]> rest(new uint8_t[othersBytes]);
            size_t restAt = 0;
            for (const Range& r : others) {
                allRead &= ::pread(fd, rest.get() + restAt, r.bytes, r.at) == static_cast<ssize_t>(r.bytes);
                restAt += r.bytes;
            }
            referencePrims.resize(vertices.size());
            for (size_t p = 0; p < vertices.size(); ++p) {
                referencePrims[p].resize(kStripVerts);
                allRead &= ::pread(fd, referencePrims[p].data(), vertices[p].bytes, vertices[p].at) ==
                           static_cast<ssize_t>(vertices[p].bytes);
            }
            std::unique_ptr<uint8_t[]> stored16(new uint8_t[static_cast<size_t>(side) * side * 2]);
            for (size_t i = 0; i < names.size(); ++i) {
                const int64_t pixels = static_cast<int64_t>(subs[i].width) * subs[i].height;
                const size_t stored = static_cast<size_t>(pixels * subs[i].bpp / 8);
                std::unique_ptr<uint8_t[]> rgba(new uint8_t[static_cast<size_t>(pixels) * 4]);
                uint8_t* into = subs[i].bpp == 32 ? rgba.get() : stored16.get();
                allRead &= ::pread(fd, into, stored, pixelsAt[i]) == static_cast<ssize_t>(stored);
                plainDecodeScenePixels<true>(into, subs[i].bpp, pixels, rgba.get());
                glGenTextures(1, &names[i]);
                glBindTexture(GL_TEXTURE_2D, names[i]);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, subs[i].width, subs[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.get());
                if (glGetError() != GL_NO_ERROR) qvbench::fail("the reference's upload failed");
                setLinearRepeatReplace();
            }
            ::close(fd);
            if (!allRead) qvbench::fail("the reference's reads were short");
            log.write("reference");
            glFinish();
        };
        qvbench::Best read, load, upload;
        size_t loadedPrims = 0;
        for (int round = 0; round < 5; ++round) {
            // Neither side uploads while another load's textures are alive.
            deleteLoadedTextures();
            qvbench::timeRound(read, [&] {
                if (readFileOnce(kPath) != file.size()) qvbench::fail("%s could not be read", kPath);
            });
            qvbench::timeRound(upload, reference);
            glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
            referencePrims.clear();
            SceneMap map;
            qvbench::timeRound(load, [&] {
                map.loadArcScene(kPath, 0);
                glFinish();
            });
            loadedPrims = map.prims.size();
            if (loadedPrims != vertices.size() || g_texMgr.textures.size() != names.size())
                qvbench::fail("the %dx scene did not load whole (%zu of %zu primitives, %zu of %zu textures)", scale, loadedPrims,
                              vertices.size(), g_texMgr.textures.size(), names.size());
        }
        deleteLoadedTextures();
        growth.push_back({scale, static_cast<double>(file.size()), load.seconds, upload.seconds});
        if (scale == 1)
            std::printf("load / read of the bytes:      %.2f (%.2f ms / %.2f ms; page faults %ld / %ld)\n", load.seconds / read.seconds,
                        load.seconds * 1e3, read.seconds * 1e3, load.faults, read.faults);
        std::printf("load (%dx, %zu bytes, %d textures of %d x %d, %zu primitives, %lld log messages) / reading the bytes into "
                    "new arrays, decoding and uploading the same RGBA images with their parameters and writing the same log "
                    "messages: %.2f (%.2f ms / %.2f ms; page faults %ld / %ld)\n", scale, file.size(), textures, side, side,
                    loadedPrims, static_cast<long long>(log.messages()), load.seconds / upload.seconds, load.seconds * 1e3,
                    upload.seconds * 1e3, load.faults, upload.faults);
        std::printf("load (%dx), first load / a repeated load: %.2f (%.2f ms / %.2f ms; page faults %ld / %ld)\n", scale,
                    first.seconds / load.seconds, first.seconds * 1e3, load.seconds * 1e3, first.faults, load.faults);
    }
    printGrowth("the edition-3 scene load", growth);
    arc = QV3ArcWriter();
    layout = QV3SceneLayout();
    arc.addItem(qv3SceneBytes(benchScene(1), &layout), 0x100000 + 0x1000);
    file = arc.bytes();
    if (!writeFileBytes(kPath, file)) qvbench::fail("%s could not be written", kPath);

    // Decoding every texture from memory against plain loops writing the same bytes.
    RecordReader mem;
    mem.openMemory(file.data(), file.size());
    const int64_t batch = arc.itemOffset(0) + layout.texSegOffset;
    std::vector<qv3_tex_sub_header> subs(kTextures);
    std::vector<int64_t> at(kTextures);
    for (int t = 0; t < kTextures; ++t)
        if (!readTexSegment(mem, batch, t, subs[t], at[t])) qvbench::fail("texture %d has no segment", t);
    TexPixels out;
    std::vector<uint8_t> reference(static_cast<size_t>(kSide) * kSide * 4);
    const std::vector<qvbench::Best> decoding = qvbench::bestOfRounds(5, {
        [&] {
            for (int i = 0; i < kTextures; ++i)
                if (!decodeTexPixels(mem, subs[i], at[i], subs[i].bpp, TexConversion::Scene, true, out))
                    qvbench::fail("texture %d did not decode", i);
        },
        [&] {
            for (int i = 0; i < kTextures; ++i)
                plainDecodeScenePixels<false>(file.data() + at[i], subs[i].bpp, static_cast<int64_t>(kSide) * kSide, reference.data());
        }});
    if (std::memcmp(out.data(), reference.data(), reference.size()) != 0) qvbench::fail("the plain loops decoded other pixels");

    // A frame of render against the minimal draw.
    SceneMap map;
    map.loadArcScene(kPath, 0);
    // The minimal draw of the same arrays.
    SceneDrawList minimalDraws;
    appendSceneDraws(map, minimalDraws);
    const std::vector<qvbench::Best> frames = qvbench::bestOfRounds(
        5, {sceneFrame([&] { map.render(); }), sceneFrame([&] { drawArrayList(minimalDraws.draws); })}, 10);
    std::remove(kPath);
    std::printf("qv3 scene: %d triangles, %d textures of %d x %d\n", kPrims * (kStripVerts - 2), kTextures, kSide, kSide);
    std::printf("decode / plain loops writing the same bytes:      %.2f (%.2f ms / %.2f ms)\n",
                decoding[0].seconds / decoding[1].seconds, decoding[0].seconds * 1e3, decoding[1].seconds * 1e3);
    std::printf("render frame / minimal frame:  %.2f\n", frames[0].seconds / frames[1].seconds);
    return 0;
}
