// qv_hostile_tree <case> <dir>: writes a case's run directory (default.cfg and data/, damaged) to
// look at or run the viewer on by hand; without arguments, lists the cases.
#include <cstdio>
#include <cstring>

#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"

int main(int argc, char** argv) {
    const std::vector<qvhostile::HostileCase> cases = qvhostile::allCases();
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <case> <dir>; the cases:\n", argv[0]);
        for (const qvhostile::HostileCase& c : cases) std::fprintf(stderr, "  %s\n", c.name);
        return 2;
    }
    for (const qvhostile::HostileCase& c : cases) {
        if (std::strcmp(c.name, argv[1]) != 0) continue;
        qvhostile::HostileCase prepared;
        if (!qvhostile::prepareRun(c, argv[2], true, prepared)) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[2]);
            return 1;
        }
        for (const qvhostile::KeyStep& step : prepared.keys) std::printf("key %lu until \"%s\"\n", step.keysym, step.marker.c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: no case %s\n", argv[0], argv[1]);
    return 2;
}
