#pragma once

// The document a JSON encoder builds before writing it out.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VantrelNetwork::detail {

struct JsonNode {
    enum class Kind { null, boolean, integer, unsignedInteger, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;
    std::string string;
    std::vector<std::unique_ptr<JsonNode>> elements;
    // Ordered by key text, which is the order the keys are written in.
    std::map<std::string, std::unique_ptr<JsonNode>, std::less<>> members;

    // Where the node sits, for error paths.
    const JsonNode* parent = nullptr;
    std::string key;
    std::size_t index = 0;
    bool isIndex = false;

    void reset(Kind newKind)
    {
        kind = newKind;
        string.clear();
        elements.clear();
        members.clear();
    }
};

/// Compact JSON with object keys in ascending text order.
void serialize(const JsonNode& node, std::string& out);

} // namespace VantrelNetwork::detail
