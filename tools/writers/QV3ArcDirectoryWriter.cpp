#include "tools/writers/QV3ArcDirectoryWriter.h"

#include <zlib.h>

#include "tools/writers/ByteWriter.h"

namespace {
// A record head and its zero-terminated name.
void writeNamed(ByteWriter& out, int16_t first, const std::string& name, int16_t a, int16_t b, bool longTail) {
    const int16_t recordSize = static_cast<int16_t>(8 + name.size() + 1);
    out.i16(first);
    out.i16(recordSize);
    if (longTail) {
        out.i32(static_cast<int32_t>(static_cast<uint16_t>(a)) | (static_cast<int32_t>(b) << 16));
    } else {
        out.i16(a);
        out.i16(b);
    }
    out.bytes(name.data(), name.size());
    out.u8(0);
}
} // namespace

std::vector<uint8_t> qv3ArcDirectoryBytes(const std::vector<QV3ArcDirSection>& sections) {
    ByteWriter out;
    out.u32(0x20030417);
    out.zeros(12);
    out.u32(1);                                            // kept, not interpreted
    out.i32(static_cast<int32_t>(sections.size()));
    out.u32(0);                                            // kept, not interpreted
    for (const QV3ArcDirSection& s : sections) {
        writeNamed(out, 0, s.name, static_cast<int16_t>(s.files.size()), 0, true);   // numFiles as a long
        for (const QV3ArcDirFile& f : s.files) writeNamed(out, 0, f.name, f.valueA, f.valueB, false);
    }
    return out.data();
}

std::vector<uint8_t> gzipBytes(const std::vector<uint8_t>& bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);   // +16: gzip wrapper
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
