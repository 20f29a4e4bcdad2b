// A generated edition-3 scene of 50,000 triangles with 56 textures of 256 x 256 (half 16-bit,
// half 32-bit; a texture header's classification bounds its texture number below 57), measured
// side by side with minimal references in the same run: the load against reading the archive's
// bytes, and against reading them once (each image's bytes straight into a fresh buffer of its
// own, as the load reads them), decoding the same RGBA images there with plain loops, uploading
// them with plain glTexImage2D calls and writing the same log messages, at 1x,
// 4x and 16x of the scene (each side starting with no texture alive); texture decoding against
// plain vectorised loops writing the same bytes; and a frame of SceneMap::render against a loop
// drawing the same arrays. Prints ratios (the machine is shared; times alone mean little). Needs
// an X display.
#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Loader/SceneMap.h"
#include "QV_initial_loader/QV3_Loader/TextureBatch.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "benchmarks/reference/QV3SceneReference.h"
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

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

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

template <class Frame>
double timeFrames(int frames, Frame frame) {
    const Clock::time_point t = Clock::now();
    for (int i = 0; i < frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glScalef(0.1f, -0.1f, -0.1f);
        frame();
        glFinish();
    }
    return secondsSince(t) / frames;
}

} // namespace

int main() {
    std::filesystem::create_directories("reference");
    qvtest::GlTestContext gl(128, 128);
    if (!gl.ok()) {
        std::fputs("qv3_scene_bench: no GL context (needs an X display)\n", stderr);
        return 1;
    }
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
        writeFileBytes(kPath, file);
        // Where the textures the load uploads lie, found beforehand for the reference.
        const int textures = kTextures, side = kSide * sideFactor(scale);
        std::vector<qv3_tex_sub_header> subs(static_cast<size_t>(textures));
        std::vector<int64_t> pixelsAt(static_cast<size_t>(textures));
        {
            RecordReader mem;
            mem.openMemory(file.data(), file.size());
            const int64_t batch = arc.itemOffset(0) + layout.texSegOffset;
            for (int t = 0; t < textures; ++t) readTexSegment(mem, batch, t, subs[static_cast<size_t>(t)], pixelsAt[static_cast<size_t>(t)]);
        }
        LogReplay log;
        log.capture([&] {
            SceneMap map;
            map.loadArcScene(kPath, 0);
        });
        deleteLoadedTextures();
        double read = 1e9, load = 1e9, upload = 1e9;
        size_t loadedPrims = 0;
        std::vector<GLuint> names(static_cast<size_t>(textures));
        // Read into a buffer that stays: the loader reads the pixels into each texture's own
        // buffer, never into one of the whole file, and so does the reference below.
        std::vector<uint8_t> bytes(file.size());
        // The file's bytes outside the images' pixels, and a buffer for 16-bit pixels as stored.
        struct Range {
            int64_t at;
            size_t bytes;
        };
        std::vector<Range> others;
        {
            std::vector<Range> images;
            for (size_t i = 0; i < subs.size(); ++i)
                images.push_back({pixelsAt[i], static_cast<size_t>(int64_t{subs[i].width} * subs[i].height * subs[i].bpp / 8)});
            std::sort(images.begin(), images.end(), [](const Range& x, const Range& y) { return x.at < y.at; });
            int64_t cursor = 0;
            for (const Range& r : images) {
                if (r.at > cursor) others.push_back({cursor, static_cast<size_t>(r.at - cursor)});
                cursor = std::max(cursor, r.at + static_cast<int64_t>(r.bytes));
            }
            if (cursor < static_cast<int64_t>(file.size())) others.push_back({cursor, file.size() - static_cast<size_t>(cursor)});
        }
        std::vector<uint8_t> scratch(static_cast<size_t>(side) * side * 2);
        long uploadFaults = 0, loadFaults = 0;
        for (int round = 0; round < 5; ++round) {
            // Neither side uploads while another load's textures are alive.
            deleteLoadedTextures();
            Clock::time_point t = Clock::now();
            const int whole = ::open(kPath, O_RDONLY);
            if (whole < 0 || ::pread(whole, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::fputs("short read\n", stderr);
            if (whole >= 0) ::close(whole);
            read = std::min(read, secondsSince(t));
            t = Clock::now();
            long faults = minorFaults();
            // Every byte read once: the images' bytes straight into their own buffers, as the load
            // reads them, the rest into one buffer.
            const int fd = ::open(kPath, O_RDONLY);
            bool allRead = fd >= 0;
            for (const Range& r : others) allRead &= ::pread(fd, bytes.data() + r.at, r.bytes, r.at) == static_cast<ssize_t>(r.bytes);
            for (size_t i = 0; i < names.size(); ++i) {
                const int64_t pixels = static_cast<int64_t>(subs[i].width) * subs[i].height;
                const size_t stored = static_cast<size_t>(pixels * subs[i].bpp / 8);
                std::unique_ptr<uint8_t[]> rgba(new uint8_t[static_cast<size_t>(pixels) * 4]);
                uint8_t* into = subs[i].bpp == 32 ? rgba.get() : scratch.data();
                allRead &= ::pread(fd, into, stored, pixelsAt[i]) == static_cast<ssize_t>(stored);
                plainDecodeScenePixels<true>(into, subs[i].bpp, pixels, rgba.get());
                glGenTextures(1, &names[i]);
                glBindTexture(GL_TEXTURE_2D, names[i]);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, subs[i].width, subs[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.get());
            }
            if (fd >= 0) ::close(fd);
            if (!allRead) std::fputs("short read\n", stderr);
            log.write("reference");
            glFinish();
            if (secondsSince(t) < upload) {
                upload = secondsSince(t);
                uploadFaults = minorFaults() - faults;
            }
            glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
            SceneMap map;
            faults = minorFaults();
            t = Clock::now();
            map.loadArcScene(kPath, 0);
            glFinish();
            if (secondsSince(t) < load) {
                load = secondsSince(t);
                loadFaults = minorFaults() - faults;
            }
            loadedPrims = map.prims.size();
        }
        deleteLoadedTextures();
        growth.push_back({scale, static_cast<double>(file.size()), load});
        if (scale == 1) std::printf("load / read of the bytes:      %.2f\n", load / read);
        std::printf("load (%dx, %zu bytes, %d textures of %d x %d, %zu primitives, %lld log messages) / reading the bytes, "
                    "decoding and uploading the same RGBA images and writing the same log messages: %.2f (%.2f ms / %.2f ms; "
                    "page faults %ld / %ld)\n", scale, file.size(), textures, side, side, loadedPrims,
                    static_cast<long long>(log.messages()), load / upload, load * 1e3, upload * 1e3, loadFaults, uploadFaults);
    }
    printGrowth("the edition-3 scene load", growth);
    arc = QV3ArcWriter();
    layout = QV3SceneLayout();
    arc.addItem(qv3SceneBytes(benchScene(1), &layout), 0x100000 + 0x1000);
    file = arc.bytes();
    writeFileBytes(kPath, file);

    // Decoding every texture from memory against plain loops writing the same bytes.
    RecordReader mem;
    mem.openMemory(file.data(), file.size());
    const int64_t batch = arc.itemOffset(0) + layout.texSegOffset;
    std::vector<qv3_tex_sub_header> subs(kTextures);
    std::vector<int64_t> at(kTextures);
    for (int t = 0; t < kTextures; ++t) readTexSegment(mem, batch, t, subs[t], at[t]);
    double decode = 1e9, plain = 1e9;
    TexPixels out;
    std::vector<uint8_t> reference(static_cast<size_t>(kSide) * kSide * 4);
    for (int round = 0; round < 5; ++round) {
        Clock::time_point t = Clock::now();
        for (int i = 0; i < kTextures; ++i)
            decodeTexPixels(mem, subs[i], at[i], subs[i].bpp, TexConversion::Scene, true, out);
        decode = std::min(decode, secondsSince(t));
        t = Clock::now();
        for (int i = 0; i < kTextures; ++i)
            plainDecodeScenePixels<false>(file.data() + at[i], subs[i].bpp, static_cast<int64_t>(kSide) * kSide, reference.data());
        plain = std::min(plain, secondsSince(t));
        if (std::memcmp(out.data(), reference.data(), reference.size()) != 0) std::fputs("decode mismatch\n", stderr);
    }

    // A frame of render against the minimal draw.
    SceneMap map;
    map.loadArcScene(kPath, 0);
    // The minimal draw of the same arrays.
    SceneDrawList minimalDraws;
    appendSceneDraws(map, minimalDraws);
    double frame = 1e9, minimal = 1e9;
    for (int round = 0; round < 5; ++round) {
        frame = std::min(frame, timeFrames(10, [&] { map.render(); }));
        minimal = std::min(minimal, timeFrames(10, [&] { drawArrayList(minimalDraws.draws); }));
    }
    std::remove(kPath);
    std::printf("qv3 scene: %d triangles, %d textures of %d x %d\n", kPrims * (kStripVerts - 2), kTextures, kSide, kSide);
    std::printf("decode / plain loops writing the same bytes:      %.2f (%.2f ms / %.2f ms)\n", decode / plain, decode * 1e3, plain * 1e3);
    std::printf("render frame / minimal frame:  %.2f\n", frame / minimal);
    return 0;
}
