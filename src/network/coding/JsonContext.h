#pragma once

// Internal state shared by the readers and writers of one decode or encode.

#include "network/coding/JSONCoder.h"

#include <deque>
#include <string_view>

namespace VantrelNetwork::detail {

/// One step of a coding path: a document key or an array index. Keys point into the
/// document, which outlives every reader of the decode.
struct JsonPathNode {
    const JsonPathNode* parent;
    std::string_view key;
    std::size_t index;
    bool isIndex;
};

struct JsonDecodingContext {
    KeyDecodingStrategy keyDecodingStrategy;
    const DateDecodingStrategy* dateDecodingStrategy;
    // Path nodes live as long as the decode, so a reader never outlives its path.
    std::deque<JsonPathNode> nodes;
};

struct JsonEncodingContext {
    KeyEncodingStrategy keyEncodingStrategy;
    const DateEncodingStrategy* dateEncodingStrategy;
};

} // namespace VantrelNetwork::detail
