// The dumps of the animation's joint records, written only while tracing the decode.
#include "QV_initial_loader/QV_Model_Anim/QVAnimDumps.h"

#include "Kestrun/Log/LogMessage.h"

void dumpAnimPosAng(const qv_anim_pos_ang& r, int tag) {
    logMessage(1, "  PosAng -Flag %2d   pos: %f\t%f\t%f\n                    Ang: %d\t%d\t%d", tag,
               static_cast<double>(r.pos[0]), static_cast<double>(r.pos[1]), static_cast<double>(r.pos[2]), r.ang[0],
               r.ang[1], r.ang[2]);
}

void dumpAnimAng(const qv_anim_ang& r, int tag) {
    logMessage(1, "  Ang    -Flag %2d  Ang: %d\t%d\t%d", tag, r.ang[0], r.ang[1], r.ang[2]);
}
