#include "tests/support/OwnHeap.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*))
    __attribute__((weak));
size_t __asan_get_alloc_stack(void* addr, void** trace, size_t size, int* threadId) __attribute__((weak));
void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, size_t size) __attribute__((weak));
}

namespace qvtest {

namespace {

enum class Owner : uint8_t { Unknown, Own, Other };

struct Chunk {
    size_t size;
    size_t serial;   // allocation order, for "since the mark"
    Owner owner;
};

struct Range {
    uintptr_t begin, end;
    bool own;   // the executable; otherwise a runtime its calls pass through
};

std::mutex lock;
std::unordered_map<uintptr_t, Chunk>* chunks;
std::vector<Range>* ranges;
std::atomic<size_t> serial{0};
thread_local bool inHook = false;

// The map's own allocations come back through the hooks: they are not followed.
struct HookScope {
    bool entered;
    HookScope() : entered(!inHook) { inHook = true; }
    ~HookScope() {
        if (entered) inHook = false;
    }
};

void onMalloc(const volatile void* pointer, size_t size) {
    if (inHook || pointer == nullptr) return;
    HookScope scope;
    std::lock_guard<std::mutex> hold(lock);
    (*chunks)[reinterpret_cast<uintptr_t>(pointer)] = {size, ++serial, Owner::Unknown};
}

void onFree(const volatile void* pointer) {
    if (inHook || pointer == nullptr) return;
    HookScope scope;
    std::lock_guard<std::mutex> hold(lock);
    chunks->erase(reinterpret_cast<uintptr_t>(pointer));
}

bool isRuntime(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    for (const char* runtime : {"libasan", "libubsan", "libstdc++", "libc.so", "libgcc_s", "libm.so", "ld-linux"})
        if (std::strncmp(name, runtime, std::strlen(runtime)) == 0) return true;
    return false;
}

int addRanges(dl_phdr_info* info, size_t, void*) {
    const bool own = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    if (!own && !isRuntime(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        ranges->push_back({begin, begin + segment.p_memsz, own});
    }
    return 0;
}

Owner ownerOf(uintptr_t address) {
    void* trace[64];
    int thread = 0;
    const size_t frames = __asan_get_alloc_stack(reinterpret_cast<void*>(address), trace, 64, &thread);
    for (size_t i = 0; i < frames; ++i) {
        const uintptr_t pc = reinterpret_cast<uintptr_t>(trace[i]);
        const auto range = std::find_if(ranges->begin(), ranges->end(),
                                        [pc](const Range& r) { return pc >= r.begin && pc < r.end; });
        if (range == ranges->end()) return Owner::Other;
        if (range->own) return Owner::Own;
    }
    return Owner::Other;
}

// Classifies what is not yet, then hands every own chunk to each.
template <typename Each>
void forEachOwnChunk(Each each) {
    HookScope scope;
    std::lock_guard<std::mutex> hold(lock);
    for (auto& [address, chunk] : *chunks) {
        if (chunk.owner == Owner::Unknown) chunk.owner = ownerOf(address);
        if (chunk.owner == Owner::Own) each(address, chunk);
    }
}

} // namespace

bool OwnHeap::start() {
    if (!__sanitizer_install_malloc_and_free_hooks || !__asan_get_alloc_stack) return false;
    if (chunks != nullptr) return true;
    HookScope scope;
    chunks = new std::unordered_map<uintptr_t, Chunk>;
    chunks->reserve(1 << 16);
    ranges = new std::vector<Range>;
    dl_iterate_phdr(addRanges, nullptr);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return true;
}

size_t OwnHeap::bytes() {
    size_t total = 0;
    forEachOwnChunk([&total](uintptr_t, const Chunk& chunk) { total += chunk.size; });
    return total;
}

size_t OwnHeap::mark() { return serial.load(); }

std::string OwnHeap::sitesSince(size_t since, int count) {
    std::vector<std::pair<size_t, uintptr_t>> found;
    forEachOwnChunk([&](uintptr_t address, const Chunk& chunk) {
        if (chunk.serial > since) found.push_back({chunk.size, address});
    });
    std::sort(found.rbegin(), found.rend());
    std::string text;
    HookScope scope;
    for (int i = 0; i < count && i < static_cast<int>(found.size()); ++i) {
        text += std::to_string(found[i].first) + " bytes allocated at\n";
        void* trace[64];
        int thread = 0;
        const size_t frames = __asan_get_alloc_stack(reinterpret_cast<void*>(found[i].second), trace, 64, &thread);
        for (size_t f = 0; f < frames && f < 12; ++f) {
            char line[512] = "?";
            if (__sanitizer_symbolize_pc) __sanitizer_symbolize_pc(trace[f], "%p %F %L", line, sizeof line);
            text += std::string("    ") + line + "\n";
        }
    }
    return text;
}

} // namespace qvtest
