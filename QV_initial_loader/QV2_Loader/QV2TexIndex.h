#pragma once
// The edition-2 texture index: every texture batch of the ".map" and ".mdl" files of one
// directory tree, found by texture-set number, its pixels read and uploaded on first use.
#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/KeyOrderedRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2TexRecords.h"
#include "platform/Files.h"

// The path of a file whose batches the index holds: kept once, whatever number of records refer
// to it (a long path copied into each of a large section's records would weigh more than the
// section). Never changed once made, so records that share it stay independent copies.
class QV2SharedPath {
public:
    QV2SharedPath() = default;
    QV2SharedPath(const char* path) : path_(std::make_shared<const std::string>(path ? path : "")) {}
    QV2SharedPath(const std::string& path) : path_(std::make_shared<const std::string>(path)) {}

    const std::string& str() const { return path_ ? *path_ : empty(); }
    const char* c_str() const { return str().c_str(); }
    // What one copy of the path holds: its text and the block that shares it.
    int64_t heldBytes() const { return static_cast<int64_t>(str().size() + 1 + sizeof(std::string)) + 32; }

private:
    static const std::string& empty() {
        static const std::string none;
        return none;
    }
    std::shared_ptr<const std::string> path_;
};

// One batch of a texture section.
class qv2_tex_data {
public:
    std::vector<int32_t> plTexIDs;   // texID of every header but the last
    std::vector<int16_t> psQ_1_td;   // q1_tdh of the same headers
    int32_t numIDs = 0;              // numTexHeaders - 1
    qv2_tex_batch_header batchHeader{};
    qv2_tex_header texHeader{};      // the last header: size, format, pixel bytes
    QV2SharedPath texFile;           // the file holding the pixels
    int32_t texOffset = 0;           // absolute offset of the pixels
    GLuint texID = 0;                // kept after a release
    bool inMem = false;              // uploaded
    bool loadFailed = false;         // its pixels could not be uploaded: not tried again each frame
    std::string texName;             // the key: "%ld" of texSetID

    bool isResident() const;
    // The record as read, its headers through their dumps; positionAfter is where its pixels end.
    void dump(long positionAfter) const;
};

// The key a record is ordered and found by: the numeric value of its texName.
long qv2TexKey(const qv2_tex_data& record);

// Whether a GL texture name is resident; false for 0.
bool isResident(GLuint texture);

// The byte size of one DXT image of the header's size and format; 0 when it has no valid size.
int64_t qv2DxtImageBytes(const qv2_tex_header& header);

// The section walk: reads the headers of every batch from the reader's position and hands each
// batch's record to `each` in file order (the reader may be moved meanwhile: the walk seeks on
// by itself); every record shares one copy of path. `each` returning false ends the walk as a
// failure. Closes the reader; bytes consumed, 0 on failure.
int qv2WalkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each);

// What a record holds in the index beyond its file's path: itself, its key's place in the index,
// its two arrays and a key text too long for the string's own room.
int64_t qv2TexRecordHeldBytes(const qv2_tex_data& record);

// Reads the record's pixels from the reader after checking their size against the image's DXT
// size and the image against the largest texture GL takes; false after the line that says why.
bool qv2ReadTexPixels(const qv2_tex_data& record, RecordReader& in, int32_t maxTextureSize, std::vector<uint8_t>& pixels);

// Reads the record's pixels and uploads them into a new texture; the texture name, 0 on failure.
GLuint qv2UploadTexData(qv2_tex_data& record, RecordReader& in);

// Writes "<digits of name>.tga" in the working directory from width x height RGBA pixels.
int SaveQV2Texture(const char* name, const qv2_tex_header& header, uint8_t* pixels);

class qv2_tex_index {
public:
    qv2_tex_index() = default;
    // Frees the records only: the viewer releases the GL textures before the program ends.
    ~qv2_tex_index() = default;
    qv2_tex_index(const qv2_tex_index&) = delete;
    qv2_tex_index& operator=(const qv2_tex_index&) = delete;

    void BuildTexList(const char* dir);
    // The walk behind BuildTexList: each directory once, however links lead back.
    void BuildTexListAux(const char* dir, std::set<qvplatform::FileIdentity>& visited);
    int LoadFileInfo(const char* path);
    int LoadModelFileInfo(const char* path);
    // The same from an open reader at the file's start; path names the file in the records.
    int LoadFileInfoFrom(RecordReader& in, const char* path);
    int LoadModelFileInfoFrom(RecordReader& in, const char* path);
    // The section walk from the reader's position; closes the reader. Bytes consumed, 0 on failure.
    int LoadFileInfoAux(RecordReader& in, const char* path, int64_t size);
    // Non-negative when the record was added, -1 when its key is present already.
    int AddToTexList(const qv2_tex_data& record);

    GLuint GetTex(const std::string& key, bool alpha);
    GLuint LoadTex(qv2_tex_data& record);
    void DeleteTex(const std::string& key);
    void ReleaseTexInMem();
    int CountTexInMem(bool residentOnly) const;
    void ReleaseAllTex();

    // In key order.
    const std::vector<qv2_tex_data>& records() const { return records_.ordered(); }
    // What the records and their paths hold, as the walks' allowances counted it.
    int64_t heldBytes() const { return heldBytes_; }

private:
    // Textures with an alpha channel draw alpha-tested (GL state, beside the upload).
    static void enableAlphaTest();
    GLuint loadTexture(qv2_tex_data& record);
    // Index of the record with key k, or -1 with the two neighbours the search ended between.
    long find(long k, long& below, long& above) const;
    void deleteUploaded(qv2_tex_data& record);

    KeyOrderedRecords<qv2_tex_data, long, qv2TexKey> records_;
    int64_t heldBytes_ = 0;
};

extern qv2_tex_index g_qv2TexIndex;
