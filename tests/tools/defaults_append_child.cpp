// Appends numbered lines to one defaults value in a loop and prints each number once its write
// returned true. The durability test kills it at random moments.
// Usage: defaults_append_child <root> <suite> <key>

#include "platform/FileUserDefaults.h"

#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    Vantrel::FileUserDefaults defaults(argv[1], argv[2]);
    const std::string key = argv[3];
    // Bounded, so a child whose parent died stops by itself.
    for (int round = 0; round < 100000; ++round) {
        std::string text = defaults.string(key).value_or("");
        std::size_t count = 0;
        for (const char c : text) {
            count += c == '\n' ? 1 : 0;
        }
        const std::string number = std::to_string(count + 1);
        text += number + "\n";
        if (!defaults.setString(key, text)) {
            return 1;
        }
        const std::string line = number + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
