#pragma once

// Where a process's resident memory goes: its mappings' resident sizes from /proc/self/smaps by
// kind, glibc's heap in use and free (mallinfo2) and its thread count, as one text to print.
// With VANTREL_BENCH_MAPPINGS set, each file (and segment) of more than 0.1 MB resident is listed
// too, largest first; anonymous mappings of a thread stack's size are listed as one line.

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

/// "<kind> <MB>" lines (after the listing of mappings, when asked for), then the heap's
/// figures and the thread count.
inline std::string residentBreakdown()
{
    std::map<std::string, long> kilobytes;
    // Each mapping's path and permissions ("[anonymous, thread stack size]" for 8 MiB anonymous
    // mappings), for the listing.
    std::map<std::string, long> mappingKilobytes;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string kind;
    std::string mapping;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            kind = mappingKind(path);
            mapping = (path.empty() ? std::string("[anonymous]") : path) + " " + perms;
        } else if (line.starts_with("Size:") && mapping.starts_with("[anonymous]") && std::stol(line.substr(5)) == 8192) {
            mapping = "[anonymous, thread stack size]";
        } else if (line.starts_with("Rss:")) {
            const long size = std::stol(line.substr(4));
            kilobytes[kind] += size;
            mappingKilobytes[mapping] += size;
        }
    }
    std::string out;
    char text[400];
    if (std::getenv("VANTREL_BENCH_MAPPINGS")) {
        std::vector<std::pair<long, std::string>> largest;
        for (const auto& [name, size] : mappingKilobytes) {
            if (size > 100) {
                largest.emplace_back(size, name);
            }
        }
        std::sort(largest.rbegin(), largest.rend());
        for (const auto& [size, name] : largest) {
            std::snprintf(text, sizeof text, "    %8.2f MB %s\n", size / 1024.0, name.c_str());
            out += text;
        }
    }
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
