// Which directories a walk keeps out of: the kernel's trees themselves, any directory on a kernel
// file system, and links that lead there however many links or ".." they pass on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/KernelTrees.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(KernelTrees, TheTreesAndEveryLinkIntoThemAreRefused) {
    qvtest::ScopedTempCwd cwd;
    const fs::path here = cwd.path();
    fs::create_directories(here / "data/real/deeper");
    fs::create_directory_symlink("/proc/self/cwd", here / "data/cwd_link");
    fs::create_directory_symlink("/proc", here / "data/proc_link");
    fs::create_directory_symlink("/proc/self/root", here / "data/root_of_a_process");
    fs::create_directory_symlink("/sys", here / "data/sys_link");
    fs::create_directory_symlink("/dev", here / "data/dev_link");
    fs::create_directory_symlink("/run", here / "data/run_link");
    fs::create_directory_symlink("/dev/shm", here / "data/inside_dev");
    fs::create_directory_symlink("chain_two", here / "data/chain_one");
    fs::create_directory_symlink("real/../cwd_link", here / "data/chain_two");
    fs::create_directory_symlink("../../../../../../../../../../../proc/self/cwd", here / "data/real/up_and_in");
    fs::create_directory_symlink("/", here / "data/root_link");
    fs::create_directory_symlink("loop_b", here / "data/loop_a");
    fs::create_directory_symlink("loop_a", here / "data/loop_b");
    fs::create_directory_symlink(here / "data/real", here / "data/real_link");
    fs::create_directory_symlink("real/deeper", here / "data/relative_link");
    fs::create_directory_symlink("missing", here / "data/dangling");

    struct Case {
        std::string path;
        bool refused;
    };
    const std::string data = (here / "data").string();
    const Case cases[] = {
        {"/proc", true},
        {"/proc/", true},
        {"/proc/self", true},
        {"/proc/self/cwd", true},
        {"/proc/self/root", true},
        {"/sys", true},
        {"/sys/kernel", true},
        {"/dev", true},
        {"/run", true},
        {data + "/cwd_link", true},
        {data + "/cwd_link/", true},
        {data + "/proc_link", true},
        {data + "/root_of_a_process", true},
        {data + "/sys_link", true},
        {data + "/dev_link", true},
        {data + "/run_link", true},
        {data + "/inside_dev", true},
        {data + "/chain_one", true},
        {data + "/real/up_and_in", true},
        {data + "/root_link/proc", true},
        {data + "/loop_a", true},
        {"/", false},
        {"/tmp", false},
        {data, false},
        {data + "/real", false},
        {data + "/real_link", false},
        {data + "/relative_link", false},
        {data + "/root_link", false},
        {data + "/dangling", false},
        {data + "/nothing_here", false},
        {"data/real", false},
        {"data/cwd_link", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvplatform::leadsIntoKernelTree(c.path.c_str()), c.refused) << c.path;
    }
}

} // namespace
