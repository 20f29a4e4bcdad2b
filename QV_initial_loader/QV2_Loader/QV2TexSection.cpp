// The texture section walk: the headers of every batch into records, in file order, the pixels
// only skipped. No GL.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/TableRead.h"
#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

// A remainder of this many bytes or fewer at the end of a section holds no batch.
constexpr int64_t kSectionTail = 64;

int walkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each);

} // namespace

int qv2WalkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each) {
    // No allocation the bounds allow should fail; one that does ends this file's walk only.
    try {
        return walkTexSection(in, path, size, each);
    } catch (const std::exception& error) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: %s  -  Exiting", path, error.what());
        in.close();
        return 0;
    }
}

namespace {

int walkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each) {
    const QV2SharedPath sharedPath(path);
    int64_t count = 0;
    const int64_t sectionStart = in.tell();
    qv2_tex_base_header base{};
    if (!in.read(base)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<long>(in.tell()), static_cast<long>(count), static_cast<int>(in.lastCount()),
                      static_cast<int>(sizeof base), in.lastErrorText());
        in.close();
        return 0;
    }
    count += sizeof base;
    if (o_debug) dumpQV2TexBaseHeader(base, static_cast<long>(in.tell()));
    if (base.texStructMarker == static_cast<uint32_t>(kQV2MainSceneMarker)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Incorrect Tex Batch Marker (0x20010730) - Skipping file.", path);
        in.close();
        return 0;
    }
    if (base.texStructMarker != kQV2TexStructMarker) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Invalid Tex Batch Marker (0x%08x, should be 0x19990901) - Skipping file.",
                      path, base.texStructMarker);
        in.close();
        return 0;
    }
    // A batch must lie inside both the declared section and the file.
    const int64_t end = std::min(sectionStart + size, in.size());
    while (count < size && size - count > kSectionTail) {
        qv2_tex_batch_header batch{};
        if (!in.read(batch)) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_batch_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(in.tell()), static_cast<long>(count),
                          static_cast<int>(in.lastCount()), static_cast<int>(sizeof batch), in.lastErrorText());
            in.close();
            return 0;
        }
        count += sizeof batch;
        if (o_debug) dumpQV2TexBatchHeader(batch, static_cast<long>(in.tell()));
        // Without a last header the pixel size is unknown and the next batch cannot be found.
        constexpr int64_t kHeaderBytes = sizeof(qv2_tex_header);
        if (batch.numTexHeaders < 1 ||
            claimTable(in, in.tell(), batch.numTexHeaders, kHeaderBytes, nullptr, kHeaderBytes) != TableRead::Whole ||
            in.tell() + batch.numTexHeaders * kHeaderBytes > end) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Tex batch %ld declares %ld texture headers, which do not fit the section  -  Exiting",
                          path, static_cast<long>(in.tell()), static_cast<long>(count),
                          static_cast<long>(batch.texSetID), static_cast<long>(batch.numTexHeaders));
            in.close();
            return 0;
        }
        // The headers in one read: a reader that reads as asked makes one system call of them.
        std::vector<qv2_tex_header> headers(static_cast<size_t>(batch.numTexHeaders));
        const int64_t headersAt = in.tell();
        const int64_t headerBytes = batch.numTexHeaders * kHeaderBytes;
        const int64_t got = in.readBytes(headers.data(), headerBytes);
        const int64_t whole = got / kHeaderBytes;
        count += whole * kHeaderBytes;
        if (o_debug)
            for (int64_t i = 0; i < whole; ++i)
                dumpQV2TexHeader(headers[static_cast<size_t>(i)], static_cast<long>(headersAt + (i + 1) * kHeaderBytes));
        if (got < headerBytes) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_header #%d of %d (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(in.tell()), static_cast<long>(count), static_cast<int>(whole + 1),
                          batch.numTexHeaders, static_cast<int>(got - whole * kHeaderBytes),
                          static_cast<int>(kHeaderBytes), in.lastErrorText());
            in.close();
            return 0;
        }
        qv2_tex_data record;
        record.numIDs = batch.numTexHeaders - 1;
        for (int32_t i = 0; i < record.numIDs; ++i) {
            record.plTexIDs.push_back(headers[i].texID);
            record.psQ_1_td.push_back(headers[i].q1_tdh);
        }
        record.batchHeader = batch;
        record.texHeader = headers.back();
        record.texFile = sharedPath;
        record.texName = std::to_string(static_cast<long>(batch.texSetID));
        const int64_t pixelsAt = in.tell();
        const int64_t pixelBytes = record.texHeader.offsetNextTexHeader;
        if (pixelBytes < 0 || pixelBytes > end - pixelsAt || pixelsAt > INT32_MAX) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Pixel data of %ld bytes for TexID %s does not fit the section  -  Exiting",
                          path, static_cast<long>(pixelsAt), static_cast<long>(count), static_cast<long>(pixelBytes),
                          record.texName.c_str());
            in.close();
            return 0;
        }
        record.texOffset = static_cast<int32_t>(pixelsAt);
        in.seek(pixelsAt + pixelBytes);
        count += pixelBytes;
        if (in.tell() != pixelsAt + pixelBytes)
            logMessage(1, "qv2_tex_index::LoadFileInfoAux( %s ) - WARNING: After reading pixels, the file offset doesn't match what was expected:  %ld act  %ld exp",
                       path, static_cast<long>(in.tell()), static_cast<long>(pixelsAt + pixelBytes));
        if (!each(record)) {
            in.close();
            return 0;
        }
        in.seek(pixelsAt + pixelBytes);
    }
    if (o_debug) logMessage(1, "qv2_tex_index::LoadFileInfoAux( ) -------------- End --------------");
    in.close();
    return static_cast<int>(count);
}

} // namespace
