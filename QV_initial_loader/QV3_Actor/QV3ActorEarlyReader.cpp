#include "QV_initial_loader/QV3_Actor/QV3ActorEarlyReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/DumpFile.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorLimits.h"
#include "QV_initial_loader/QV3_Textures/TextureBatchRecords.h"
#include "QV_initial_loader/QV3_Textures/TextureDumps.h"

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
        claimTable(file, file.tell(), header.numVerts, kVertexSize, kVertexSize, &arrays) == TableRead::Whole;
    const bool indicesOk =
        vertsOk && claimTable(file, file.tell() + vertexBytes, header.numIndices, 4, 4, &arrays) == TableRead::Whole;
    if (!namesOk || !vertsOk || !indicesOk) {
        logMessage(1, "ERROR: Unable to allocate memory for %s in QV3_Loader::LoadModel",
                   !vertsOk && !indicesOk ? "verticies and indicies" : (!vertsOk ? "verticies" : "indicies"));
        return -4;
    }
    texNames.assign(static_cast<size_t>(header.numTexNames), 0);
    firstVert = 0;
    lastVert = header.numVerts - 1;
    // The claims agreed, so only a file cut since it was opened reads short; then nothing is drawn.
    if (readTable(file, file.tell(), header.numVerts, vertices) != TableRead::Whole ||
        readTable(file, file.tell(), header.numIndices, indices) != TableRead::Whole) {
        logMessage(1, "ERROR: Unable to read the verticies and indicies in QV3_Loader::LoadModel: %s",
                   file.lastErrorText());
        release();
        return -4;
    }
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

// The early reader's indices and vertices as read, to four files in the working directory.
void QV3_Loader::dumpToFiles() {
    auto open = [](const char* name) {
        logMessage(3, "Writing %s", name);
        int error = 0;
        std::FILE* f = openDumpFile(name, &error);
        if (!f) logMessage(3, "ERROR: Unable to open '%s' - %s", name, openErrorText(error));
        return f;
    };
    auto close = [](std::FILE* f, const char* name) { closeDumpFile(f, name, 3, "QV3_Loader::dumpToFiles( )"); };
    if (std::FILE* f = open("wpnIndexBinary.mdl")) {
        for (uint32_t i : indices) {
            const uint16_t low = static_cast<uint16_t>(i);
            std::fwrite(&low, 2, 1, f);
        }
        close(f, "wpnIndexBinary.mdl");
    }
    if (std::FILE* f = open("wpnIndexAscii.mdl")) {
        for (size_t k = 0; k < indices.size(); ++k) std::fprintf(f, "%d:  %d\n", static_cast<int>(k), static_cast<int>(indices[k]));
        close(f, "wpnIndexAscii.mdl");
    }
    if (std::FILE* f = open("wpnVertexBinary.mdl")) {
        if (!vertices.empty()) std::fwrite(vertices.data(), sizeof(qv3_model_vertex), vertices.size(), f);
        close(f, "wpnVertexBinary.mdl");
    }
    if (std::FILE* f = open("wpnVertexAscii.mdl")) {
        const int64_t stride =
            header.numVerts > 0 ? (static_cast<int64_t>(header.vertSectionSize) - 192) / header.numVerts : 0;
        if (stride == 48) {
            for (size_t v = 0; v < vertices.size(); ++v) {
                const qv3_model_vertex& x = vertices[v];
                std::fprintf(f, "%d: ( %f\t%f\t%f\t) ( %f\t%f\t%f\t) [ %d %d %d %d ] (%f\t%f\t%f\t) ( %f\t%f )\n",
                             static_cast<int>(v), x.position[0], x.position[1], x.position[2], x.weights[0], x.weights[1],
                             x.weights[2], x.bones[0], x.bones[1], x.bones[2], x.bones[3], x.aux[0], x.aux[1], x.aux[2],
                             x.uv[0], x.uv[1]);
            }
        } else {
            logMessage(3, "---===[ U N S U P P O R T E D   V E R T E X   S T R I D E (%ld) ]===---", static_cast<long>(stride));
        }
        close(f, "wpnVertexAscii.mdl");
    }
    logMessage(3, "Done...");
}
