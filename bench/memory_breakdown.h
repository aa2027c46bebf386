#pragma once

// Where a process's resident memory goes: its mappings' resident sizes from /proc/self/smaps by
// kind, glibc's heap in use and free (mallinfo2) and its thread count, as one text to print.

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace BenchSupport {

inline std::string mappingKind(const std::string& path)
{
    if (path.empty()) {
        return "anonymous (malloc arenas, thread stacks, pictures)";
    }
    if (path == "[heap]") {
        return "main heap";
    }
    if (path.starts_with("[")) {
        return "other kernel mappings (stack, vdso)";
    }
    if (path.find("libQt6") != std::string::npos) {
        return "Qt libraries";
    }
    for (const char* media : {"libmpv", "libav", "libsw", "libpostproc", "libplacebo", "libass", "libva", "libvdpau", "libx26", "libvpx", "libdav1d"}) {
        if (path.find(media) != std::string::npos) {
            return "media player libraries";
        }
    }
    if (path.find(".so") != std::string::npos) {
        return "other libraries";
    }
    if (path.find("/dev/") == 0 || path.find("memfd:") != std::string::npos) {
        return "shared memory";
    }
    return "program and other files";
}

/// "<kind> <MB>" lines, then the heap's figures and the thread count.
inline std::string residentBreakdown()
{
    std::map<std::string, long> kilobytes;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string kind;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            kind = mappingKind(path);
        } else if (line.starts_with("Rss:")) {
            kilobytes[kind] += std::stol(line.substr(4));
        }
    }
    std::string out;
    char text[160];
    for (const auto& [name, size] : kilobytes) {
        std::snprintf(text, sizeof text, "  %-52s %8.1f MB\n", name.c_str(), size / 1024.0);
        out += text;
    }
    const struct mallinfo2 heap = ::mallinfo2();
    std::snprintf(text, sizeof text, "  malloc: %.1f MB in use, %.1f MB free in its arenas, %.1f MB in its own mappings\n",
                  heap.uordblks / 1048576.0, heap.fordblks / 1048576.0, heap.hblkhd / 1048576.0);
    out += text;
    std::ifstream status("/proc/self/status");
    while (std::getline(status, line)) {
        if (line.starts_with("Threads:")) {
            out += "  threads:" + line.substr(8) + "\n";
        }
    }
    return out;
}

} // namespace BenchSupport
