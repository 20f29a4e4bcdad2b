#pragma once
// The dumps of the animation's joint records; tag names the decode step that read the record.
#include "QV_initial_loader/QV_Model_Anim/QVAnimRecords.h"

void dumpAnimPosAng(const qv_anim_pos_ang& record, int tag);
void dumpAnimAng(const qv_anim_ang& record, int tag);
