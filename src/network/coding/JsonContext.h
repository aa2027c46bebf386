#pragma once

// Internal state shared by the readers and writers of one decode or encode.

#include "network/coding/JSONCoder.h"

#include <deque>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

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
    // Path nodes live as long as the decode, so a reader never outlives its path. Their
    // memory comes from the decode's own arena.
    std::pmr::deque<JsonPathNode> nodes;
};

struct JsonEncodingContext {
    KeyEncodingStrategy keyEncodingStrategy;
    const DateEncodingStrategy* dateEncodingStrategy;
};

/// The text of a coding path, outermost step first: keys joined with ".", indices in brackets
/// ("results[3].mediaType"). A step has `key`, `index` and `isIndex`; `innermost` is the last
/// step (or null for the empty path) and `stepBefore` leads from a step to the one before it
/// (null past the first).
template <class Step, class StepBefore>
std::string codingPathText(const Step* innermost, StepBefore stepBefore)
{
    std::vector<const Step*> steps;
    for (const Step* step = innermost; step; step = stepBefore(step)) {
        steps.push_back(step);
    }
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if ((*it)->isIndex) {
            path += "[" + std::to_string((*it)->index) + "]";
        } else {
            if (!path.empty()) {
                path += '.';
            }
            path += (*it)->key;
        }
    }
    return path;
}

} // namespace VantrelNetwork::detail
