#pragma once
// `qv_export tree`: every file the viewer's file lists hold under a tree, each character and level
// to its own .glb, in worker processes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TreeRequest {
    std::string dir;        // the tree; empty when cfg names the data directories
    std::string cfg;        // a default.cfg whose three data directories are walked
    std::string out;        // OUTDIR
    int32_t jobs = 0;       // worker processes; 0: one per core
    bool force = false;     // export what the report says is unchanged too
};

// The name of the report file in OUTDIR.
inline constexpr const char* kTreeReportName = "qv_export_report.txt";

// One export of the tree: a file, or one scene or model of an archive.
struct TreeItem {
    std::string source;     // the path read
    std::string relative;   // the source's path under its data directory
    std::string call;       // "model" or "level"; empty for an item skipped at once
    int32_t number = -1;    // the archive's scene or model number
    std::string output;     // relative to OUTDIR
    std::string skipped;    // the reason, for an item not exported
};

// The items of the tree, in a fixed order (by data directory, then path, then number).
std::vector<TreeItem> treeItems(const std::vector<std::string>& dataDirs, bool walkBelow);

// 0 when every item exported or was skipped for a listed reason; 1 when some failed or the
// report could not be written; 2 a wrong call; 130 when interrupted.
int exportTree(const TreeRequest& request, std::FILE* err);
