// Placeholder entry until the viewer application lands.
#include <cstdio>

int main() {
    std::fputs("qv_viewer: the viewer application is not built yet\n", stderr);
    return 0;
}
