#include "QV_initial_loader/QV3_Loader/QV3ActorEarlyReader.h"

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "QV_initial_loader/QV3_Loader/QV3Dumps.h"
#include "QV_initial_loader/QV3_Loader/QV3Limits.h"
#include "QV_initial_loader/QV3_Loader/TextureBatchRecords.h"

QV3_Loader::QV3_Loader() {
    for (auto& matrix : header.matrices) {
        const Matrix4 identity;
        for (int i = 0; i < 16; ++i) matrix[i] = identity.m[i];
    }
}

QV3_Loader::QV3_Loader(const char* path, int32_t number) : QV3_Loader() {
    if (LoadModel(path, number) != 0) {
        logMessage(3, "ERROR: Unable to load model num %d in file '%s'", static_cast<int>(number), path);
        release();
    }
}

int QV3_Loader::LoadModel(const char* path, int32_t number) {
    if (number < 1) {
        logMessage(1, "ERROR: Invalid model number.  Must be between 0 - n ");
        return -1;
    }
    RecordReader file;
    if (!file.open(path)) {
        logMessage(1, "ERROR: Unable to open file for reading in QV3_Loader::LoadModel");
        return -2;
    }
    release();
    int32_t first[4] = {};
    if (!file.readExact(first, sizeof first) || first[1] < 1 || first[1] > kMaxEarlyModels) {
        logMessage(1, "ERROR: Invalid model range in QV3_Loader::LoadModel - Check the values manually");
        logMessage(1, "\tCHECK: maxModelNum: %ld  others:[ %ld %ld %ld ]", static_cast<long>(first[1]),
                   static_cast<long>(first[0]), static_cast<long>(first[2]), static_cast<long>(first[3]));
        return -3;
    }
    logMessage(1, "\tCHECK: maxModelNum: %ld  others:[ %ld %ld %ld ]", static_cast<long>(first[1]),
               static_cast<long>(first[0]), static_cast<long>(first[2]), static_cast<long>(first[3]));
    int32_t record[4] = {};
    if (!file.seek(static_cast<int64_t>(number) * 16) || !file.readExact(record, sizeof record)) {
        logMessage(1, "ERROR: Unable to read the index record of model %d in QV3_Loader::LoadModel (%ld of %d bytes read): %s",
                   static_cast<int>(number), static_cast<long>(file.lastCount()), 16, file.lastErrorText());
        return -3;
    }
    modelOffset = record[0];
    logMessage(3, "Max Models: %ld\tOffset In File: %ld\tOthers: %ld %ld %ld", static_cast<long>(first[1]),
               static_cast<long>(record[0]), static_cast<long>(record[1]), static_cast<long>(record[2]),
               static_cast<long>(record[3]));
    if (!file.readAt(modelOffset, header)) {
        logMessage(1, "ERROR: Unable to read the model header at offset %ld in QV3_Loader::LoadModel (%ld of %d bytes read): %s",
                   static_cast<long>(modelOffset), static_cast<long>(file.lastCount()), 720, file.lastErrorText());
        return -4;
    }
    // Counts from the file are refused before anything is allocated for them: each array must lie
    // in the file, and together they stay under a fixed cap.
    constexpr int64_t kVertexSize = sizeof(qv3_model_vertex);
    const int64_t vertexBytes = static_cast<int64_t>(header.numVerts) * kVertexSize;
    LoadAllowance arrays(kMaxEarlyArrayBytes);
    const bool namesOk = header.numTexNames >= 1 && header.numTexNames <= kMaxEarlyTexNames;
    const bool vertsOk =
        claimTable(file, file.tell(), header.numVerts, kVertexSize, &arrays, kVertexSize) == TableRead::Whole;
    const bool indicesOk =
        vertsOk && claimTable(file, file.tell() + vertexBytes, header.numIndices, 4, &arrays, 4) == TableRead::Whole;
    if (!namesOk || !vertsOk || !indicesOk) {
        logMessage(1, "ERROR: Unable to allocate memory for %s in QV3_Loader::LoadModel",
                   !vertsOk && !indicesOk ? "verticies and indicies" : (!vertsOk ? "verticies" : "indicies"));
        return -4;
    }
    texNames.assign(static_cast<size_t>(header.numTexNames), 0);
    firstVert = 0;
    lastVert = header.numVerts - 1;
    // The claims agreed, so both arrays are there.
    readTable(file, file.tell(), header.numVerts, vertices);
    readTable(file, file.tell(), header.numIndices, indices);
    for (uint32_t& index : indices) {
        if (index >= vertices.size()) index = 0;  // a strip never reads past the vertices
    }
    numIndicesToDraw = header.numIndices;
    qv3_tex_batch_header batch{};
    qv3_tex_sub_header sub{};
    const int64_t texAt = static_cast<int64_t>(modelOffset) + header.texOffset;
    if (!file.readAt(texAt, batch) || !file.read(sub)) {
        logMessage(1, "ERROR: Unable to read the texture headers at offset %ld in QV3_Loader::LoadModel: %s",
                   static_cast<long>(texAt), file.lastErrorText());
        release();
        return -5;
    }
    logMessage(1, "************************************* MODEL TEXTURE HEADERS ******************************");
    dumpTexBatchHeader(batch);
    dumpTexSubHeader(sub);
    logMessage(1, "************************************* MODEL TEXTURE HEADERS ******************************");
    texWidth = sub.width;
    texHeight = sub.height;
    const int64_t pixelCount = static_cast<int64_t>(texWidth) * texHeight;
    std::vector<uint8_t> pixels;
    if (pixelCount > kMaxTexturePixels) {
        logMessage(1, "ERROR: Unable to allocate memory for texture in QV3_Loader::LoadModel");
        release();
        return -5;
    }
    if (!readTableOrLog(file, file.tell(), pixelCount * 4, pixels, nullptr, "QV3_Loader::LoadModel - Couldn't read the texture",
                        1)) {
        release();
        return -5;
    }
    uploadModelTexture(pixels);
    return 0;
}
