// Edition-2 sample levels: base/ is a room to fly through (floor, walls, a blended glass pane,
// an alpha-tested fence, pillars in switchable groups, DXT1, DXT3 and DXT5 pictures); yard/
// holds three small levels to step through; dock/ is a set of four shown side by side.
#include <string>

#include "tools/sample_data/SampleTree.h"
#include "tools/writers/QV2MapWriter.h"

namespace {

struct V3 {
    float x, y, z;
};

// Levels are drawn mirrored in y and z, so the pictures here are built the way they are seen
// and stored mirrored.
QV2Vertex seen(V3 p, float u, float v) { return {p.x, -p.y, -p.z, u, v}; }

// A quad a, b, c, d (in turn around it) with the picture repeated reps times, as a strip
// (a, b, d, c) or as two list triangles.
void addQuad(QV2VertexGroup& group, std::vector<uint16_t>& indices, V3 a, V3 b, V3 c, V3 d, float reps, bool strip) {
    const uint16_t first = static_cast<uint16_t>(group.verts.size());
    group.verts.push_back(seen(a, 0, 0));
    group.verts.push_back(seen(b, reps, 0));
    group.verts.push_back(seen(c, reps, reps));
    group.verts.push_back(seen(d, 0, reps));
    const uint16_t order[] = {0, 1, 3, 2};
    const uint16_t list[] = {0, 1, 2, 0, 2, 3};
    if (strip) for (uint16_t i : order) indices.push_back(static_cast<uint16_t>(first + i));
    else for (uint16_t i : list) indices.push_back(static_cast<uint16_t>(first + i));
}

// A standing quad from (x0, z0) to (x1, z1), height h from the floor.
void addWall(QV2VertexGroup& group, std::vector<uint16_t>& indices, float x0, float z0, float x1, float z1, float h,
             float reps, bool strip) {
    addQuad(group, indices, {x0, 0, z0}, {x1, 0, z1}, {x1, h, z1}, {x0, h, z0}, reps, strip);
}

void placeAt(float* extent, V3 p) {
    extent[0] = p.x;
    extent[1] = -p.y;
    extent[2] = -p.z;
    extent[3] = 1;
}

QV2TexBatch picture(int32_t set, uint8_t format, std::vector<uint8_t> rgba, uint16_t size) {
    QV2TexBatch batch;
    batch.texSetID = set;
    batch.width = size;
    batch.height = size;
    batch.compFormat = format;
    batch.rgba = std::move(rgba);
    return batch;
}

std::vector<uint8_t> bricks(int size) {
    const uint8_t brick[4] = {170, 70, 40, 255}, mortar[4] = {215, 205, 190, 255};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int row = y / 8, shift = (row % 2) * 8;
            const bool joint = y % 8 == 0 || (x + shift) % 16 == 0;
            const uint8_t* c = joint ? mortar : brick;
            rgba.insert(rgba.end(), c, c + 4);
        }
    return rgba;
}

// A fence: bars of one colour, the gaps fully transparent (alpha-tested away).
std::vector<uint8_t> fence(int size) {
    const uint8_t bar[4] = {60, 140, 60, 255}, gap[4] = {0, 0, 0, 0};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* c = (x % 16 < 4 || y % 16 < 4) ? bar : gap;
            rgba.insert(rgba.end(), c, c + 4);
        }
    return rgba;
}

// Glass: a blue picture whose alpha fades from top to bottom.
std::vector<uint8_t> glass(int size) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t edge = (x < 2 || y < 2 || x >= size - 2 || y >= size - 2) ? 255 : 0;
            rgba.insert(rgba.end(), {edge, static_cast<uint8_t>(160 + edge / 4), 255,
                                     static_cast<uint8_t>(edge ? 255 : 60 + y * 4)});
        }
    return rgba;
}

QV2VarPrim pillars(float zFront, bool stripes, int32_t material) {
    QV2VarPrim prim;
    QV2VertexGroup group;
    group.stride = 36;
    std::vector<uint16_t>& ix = prim.indices;
    for (float x : {-6.0f, 6.0f}) {
        const float z = zFront;
        addWall(group, ix, x - 0.5f, z - 0.5f, x + 0.5f, z - 0.5f, 4, stripes ? 2.0f : 1.0f, false);
        addWall(group, ix, x + 0.5f, z - 0.5f, x + 0.5f, z + 0.5f, 4, stripes ? 2.0f : 1.0f, false);
        addWall(group, ix, x + 0.5f, z + 0.5f, x - 0.5f, z + 0.5f, 4, stripes ? 2.0f : 1.0f, false);
        addWall(group, ix, x - 0.5f, z + 0.5f, x - 0.5f, z - 0.5f, 4, stripes ? 2.0f : 1.0f, false);
    }
    prim.groups.push_back(group);
    QV2VarRange range;
    range.texNum = material;
    range.tris.push_back({static_cast<uint16_t>(ix.size()), 0, 3});
    prim.ranges.push_back(range);
    placeAt(prim.minExtent, {-6.5f, 0, zFront - 0.5f});
    placeAt(prim.maxExtent, {6.5f, 4, zFront + 0.5f});
    return prim;
}

QV2Map baseRoom() {
    const uint8_t grey[4] = {90, 90, 100, 255}, white[4] = {235, 235, 235, 255};
    const uint8_t red[4] = {220, 30, 30, 255}, yellow[4] = {240, 220, 40, 255};
    QV2Map map;
    map.textures = {picture(101, 1, qv2CheckerRgba(64, 64, 8, grey, white), 64),
                    picture(102, 3, bricks(64), 64),
                    picture(103, 5, glass(32), 32),
                    picture(104, 2, fence(64), 64),
                    picture(105, 0, qv2CheckerRgba(32, 32, 8, red, yellow), 32)};
    // Material 5 names a texture no file holds: it draws untextured.
    map.materialIds = {0, 101, 102, 103, 104, 105, 999};

    QV2Block room;
    // The glass pane comes first: its first corner is where the camera starts, inside the room by
    // its open side, looking in.
    QV2VarPrim pane;
    QV2VertexGroup paneVerts;
    paneVerts.stride = 32;
    addWall(paneVerts, pane.indices, -3, -2, 3, -2, 3, 1, true);
    pane.groups.push_back(paneVerts);
    QV2VarRange paneRange;
    paneRange.texNum = 3;
    paneRange.tris.push_back({4, 1, 1});
    pane.ranges.push_back(paneRange);
    placeAt(pane.minExtent, {0, 2, -8});
    placeAt(pane.maxExtent, {3, 3, -2});
    room.mainPrims.push_back(pane);

    QV2StaticPrim floor;
    QV2VertexGroup floorVerts;
    addQuad(floorVerts, floor.indices, {-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, 5, false);
    floor.groups.push_back(floorVerts);
    floor.ranges.push_back({1, 0, 3, 2});
    placeAt(floor.minExtent, {-10, 0, -10});
    placeAt(floor.maxExtent, {10, 0, 10});

    QV2StaticPrim walls;
    QV2VertexGroup wallVerts;
    wallVerts.stride = 24;
    addWall(wallVerts, walls.indices, -10, 10, 10, 10, 5, 4, true);
    addWall(wallVerts, walls.indices, -10, -10, -10, 10, 5, 4, true);
    addWall(wallVerts, walls.indices, 10, 10, 10, -10, 5, 4, true);
    walls.groups.push_back(wallVerts);
    walls.ranges.push_back({2, 0, 4, 3});
    // A plinth whose material is not in any texture set.
    QV2VertexGroup plinth;
    std::vector<uint16_t> plinthIx;
    addQuad(plinth, plinthIx, {-2, 0.5f, 6}, {2, 0.5f, 6}, {2, 0.5f, 8}, {-2, 0.5f, 8}, 1, false);
    walls.groups.push_back(plinth);
    walls.indices.insert(walls.indices.end(), plinthIx.begin(), plinthIx.end());
    walls.ranges.push_back({6, 1, 3, 2});
    placeAt(walls.minExtent, {-10, 0, -10});
    placeAt(walls.maxExtent, {10, 5, 10});
    room.multiPrims = {floor, walls};
    map.blocks.push_back(room);

    // Pillars of the variable-primitive switch (F8): red and yellow while it is on, others while off.
    QV2Block shownWhenOn;
    shownWhenOn.group = 0x302;
    shownWhenOn.subPrims.push_back(pillars(2, true, 5));
    map.blocks.push_back(shownWhenOn);
    QV2Block shownWhenOff;
    shownWhenOff.group = 0x301;
    shownWhenOff.mainPrims.push_back(pillars(-5, false, 2));
    map.blocks.push_back(shownWhenOff);

    // The fence hides with the static-primitive switch (F7).
    QV2Block fenceBlock;
    fenceBlock.group = 0x203;
    QV2StaticPrim fencePrim;
    QV2VertexGroup fenceVerts;
    addWall(fenceVerts, fencePrim.indices, -8, 6, 8, 6, 2, 4, false);
    fencePrim.groups.push_back(fenceVerts);
    fencePrim.ranges.push_back({4, 0, 3, 2});
    placeAt(fencePrim.minExtent, {-8, 0, 6});
    placeAt(fencePrim.maxExtent, {8, 2, 6});
    fenceBlock.multiPrims.push_back(fencePrim);
    map.blocks.push_back(fenceBlock);
    return map;
}

// A floor tile with a box on it, at x offset dx, textured by material 1 (floor) and 2 (box);
// scale enlarges it about the origin.
QV2Map tileLevel(float dx, std::vector<QV2TexBatch> textures, std::vector<uint16_t> materials, bool withTextures,
                 float scale = 1) {
    QV2Map map;
    map.withTextures = withTextures;
    map.textures = std::move(textures);
    map.materialIds = std::move(materials);
    QV2Block block;
    QV2VarPrim box;
    QV2VertexGroup boxVerts;
    boxVerts.stride = 24;
    addWall(boxVerts, box.indices, dx - 2, 2, dx + 2, 2, 3, 1, true);
    addWall(boxVerts, box.indices, dx + 2, 2, dx + 2, 6, 3, 1, true);
    addWall(boxVerts, box.indices, dx + 2, 6, dx - 2, 6, 3, 1, true);
    addWall(boxVerts, box.indices, dx - 2, 6, dx - 2, 2, 3, 1, true);
    box.groups.push_back(boxVerts);
    QV2VarRange range;
    range.texNum = 2;
    for (int i = 0; i < 4; ++i) range.tris.push_back({4, 0, 1});
    box.ranges.push_back(range);
    placeAt(box.minExtent, {dx, 3, -10});
    placeAt(box.maxExtent, {dx + 2, 3, 6});
    block.mainPrims.push_back(box);
    QV2StaticPrim floor;
    QV2VertexGroup floorVerts;
    addQuad(floorVerts, floor.indices, {dx - 12, 0, -12}, {dx + 12, 0, -12}, {dx + 12, 0, 12}, {dx - 12, 0, 12}, 6, true);
    floor.groups.push_back(floorVerts);
    floor.ranges.push_back({1, 0, 4, 1});
    placeAt(floor.minExtent, {dx - 12, 0, -12});
    placeAt(floor.maxExtent, {dx + 12, 0, 12});
    block.multiPrims.push_back(floor);
    if (scale != 1) {
        for (QV2VertexGroup* g : {&block.mainPrims[0].groups[0], &block.multiPrims[0].groups[0]})
            for (QV2Vertex& v : g->verts) {
                v.x *= scale;
                v.y *= scale;
                v.z *= scale;
            }
        for (float* e : {block.mainPrims[0].minExtent, block.mainPrims[0].maxExtent, block.multiPrims[0].minExtent,
                         block.multiPrims[0].maxExtent})
            for (int i = 0; i < 3; ++i) e[i] *= scale;
    }
    map.blocks.push_back(block);
    return map;
}

bool writeMap(const std::string& path, const QV2Map& map) { return writeFileBytes(path, qv2MapBytes(map)); }

} // namespace

bool writeQV2Samples(const std::string& editionDir) {
    if (!writeMap(editionDir + "base/room.map", baseRoom())) return false;

    const uint8_t sand[4] = {210, 190, 140, 255}, dark[4] = {120, 100, 70, 255};
    const uint8_t teal[4] = {20, 150, 150, 255}, pale[4] = {200, 240, 240, 180};
    const uint8_t plum[4] = {120, 40, 120, 255}, rose[4] = {240, 150, 200, 120};
    // yard2 has no textures of its own: its keys are found in yard1's and yard3's files.
    const bool yards = writeMap(editionDir + "yard/yard1.map",
                                tileLevel(0, {picture(201, 1, qv2CheckerRgba(32, 32, 4, sand, dark), 32),
                                              picture(202, 3, qv2CheckerRgba(16, 16, 2, teal, pale), 16)},
                                          {0, 201, 202}, true)) &&
                       writeMap(editionDir + "yard/yard2.map", tileLevel(0, {}, {0, 202, 203}, false)) &&
                       writeMap(editionDir + "yard/yard3.map",
                                tileLevel(0, {picture(203, 5, qv2CheckerRgba(32, 32, 8, plum, rose), 32)},
                                          {0, 203, 201}, true));
    if (!yards) return false;

    // The town sections of dock/ lie side by side along x, large: the camera moves ten times as
    // fast among several levels.
    const uint8_t colours[4][4] = {{200, 60, 60, 255}, {60, 200, 60, 255}, {60, 60, 200, 255}, {200, 200, 60, 255}};
    const uint8_t stone[4] = {150, 150, 150, 255};
    for (int i = 0; i < 4; ++i) {
        const uint16_t set = static_cast<uint16_t>(301 + i);
        const QV2Map section = tileLevel(30.0f * i,
                                         {picture(set, static_cast<uint8_t>(2 * (i % 3) + 1),
                                                  qv2CheckerRgba(32, 32, 8, colours[i], stone), 32)},
                                         {0, set, set}, true, 10);
        if (!writeMap(editionDir + "dock/section" + std::to_string(i + 1) + ".map", section)) return false;
    }
    return true;
}
