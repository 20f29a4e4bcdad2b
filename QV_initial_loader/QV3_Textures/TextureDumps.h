#pragma once
// The dumps of the edition-3 texture batch records, each a heading and one level-1 line per field.
#include "QV_initial_loader/QV3_Textures/TextureBatchRecords.h"

void dumpTexBatchHeader(const qv3_tex_batch_header& h);
void dumpTexSubHeader(const qv3_tex_sub_header& h);
