#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vantrel::Testing {

/// A fresh folder under the temporary folder, removed with everything in it when the value
/// goes away.
class ScratchFolder {
public:
    ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path()) {}

    /// A scratch folder for sockets (a runtime folder, a home whose runtime folder holds a
    /// daemon's): under the machine's /tmp, since a socket's path holds at most 107 bytes and the
    /// tests' temporary folder lies in the build folder, as deep as the clone.
    static ScratchFolder forSockets() { return ScratchFolder("/tmp"); }

    explicit ScratchFolder(const std::filesystem::path& base)
    {
        std::string pattern = (base / "vantrel-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

    /// Writes `bytes` to the file at `relative` inside the folder, making its folders first;
    /// returns the file's path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

} // namespace Vantrel::Testing
