#include "QV_initial_loader/QV3_Textures/TextureDumps.h"

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"

void dumpTexBatchHeader(const qv3_tex_batch_header& h) {
    logMessage(1, "\n]==---==[ T E X T U R E   B A T C H   H E A D E R (size: %d)]==---==[",
               static_cast<int>(sizeof h));
    dumpLong("h->texBatchSegMarker", h.texBatchSegMarker);
    dumpLong("h->f1", h.f1);
    dumpLong("h->texBatchHeaderSize", h.texBatchHeaderSize);
    dumpLong("h->texBatchSize", h.texBatchSize);
    dumpLong("h->f2", h.f2);
    dumpLong("h->numBatchedTex", h.numBatchedTex);
    dumpLongArray("h->fa3", h.fa3, 2);
}

void dumpTexSubHeader(const qv3_tex_sub_header& h) {
    logMessage(1, "\n]==---==[ T E X T U R E   S U B   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->texHeaderSegMarker", h.texHeaderSegMarker);
    dumpLong("h->f4", h.f4);
    dumpShort("h->width", h.width);
    dumpShort("h->height", h.height);
    dumpChar("h->bpp", h.bpp);
    dumpChar("h->endFillerSize", h.endFillerSize);
    dumpShort("h->f5", h.f5);
    dumpLong("h->texSize", h.texSize);
    dumpLong("h->texHeaderSegSize", h.texHeaderSegSize);
    dumpLong("h->f6", h.f6);
    dumpWord("h->q1", h.q1);
    dumpLong("h->q2", h.q2);
    dumpLongArray("h->fa7", h.fa7, 3);
    dumpLongArray("h->fa8", h.fa8, 12);
}
