#pragma once
// The trees of a Linux system that hold no one's data but the kernel's and other programs': the
// process tree (/proc, where /proc/<pid>/cwd and /root are links into every other process's
// directories), /sys, /dev and /run. A Windows search of a drive never meets them; a walk here
// must keep out of them, also when a link elsewhere points in.

namespace qvplatform {
// True when the directory path, or the link it is, leads into one of those trees: /proc, /sys,
// /dev or /run themselves, or any directory on a kernel file system (proc, sysfs, devpts, cgroup,
// debugfs, ...) wherever it is mounted. Links are resolved one at a time, never through the kernel's
// own links, so a link to /proc/self/cwd counts as the process tree it passes. False when the path
// cannot be examined: the walk that enumerates it reports that itself.
bool leadsIntoKernelTree(const char* path);
} // namespace qvplatform
