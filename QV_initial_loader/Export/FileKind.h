#pragma once
// Which edition and kind a file is, from its name, as the viewer's file lists find them.
#include <string>

enum class FileKind { Unknown, QV2Map, QV2Model, QV2Animation, QV3SceneArchive, QV3ActorArchive, QV4Model };

FileKind fileKindOf(const std::string& path);
// 2, 3 or 4; 0 for Unknown.
int editionOf(FileKind kind);
// The kind as info writes it ("map", "character archive", ...).
const char* kindName(FileKind kind);
