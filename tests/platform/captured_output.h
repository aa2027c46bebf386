#pragma once

// What the process writes to its standard output and standard error while one of these lives
// (its own threads and the libraries' included), read back once it is released.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Vantrel::Testing {

class CapturedOutput {
public:
    CapturedOutput()
    {
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-output-XXXXXX").string();
        file_ = ::mkstemp(name.data());
        path_ = name;
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = ::dup(1);
        savedError_ = ::dup(2);
        ::dup2(file_, 1);
        ::dup2(file_, 2);
    }
    ~CapturedOutput() { release(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    /// Puts both streams back and gives everything written to them meanwhile.
    std::string release()
    {
        if (file_ >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(savedOut_, 1);
            ::dup2(savedError_, 2);
            ::close(savedOut_);
            ::close(savedError_);
            ::close(file_);
            file_ = -1;
            std::ifstream in(path_, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            text_ = text.str();
            ::unlink(path_.c_str());
        }
        return text_;
    }

private:
    int file_ = -1;
    int savedOut_ = -1;
    int savedError_ = -1;
    std::string path_;
    std::string text_;
};

} // namespace Vantrel::Testing
