#pragma once

#include "network/coding/JsonReader.h"

#include <functional>
#include <memory>

namespace VantrelNetwork {

/// A JSON value kept beyond the decode that read it: an immutable copy, shared by every copy
/// of this handle, in memory of its own that is freed with the last of them. Keeping a value
/// costs one copy of the parsed document's part; reading it again is a decode of its own.
class SharedJsonValue {
public:
    /// Runs `body` with a reader of the kept value: keys as written, the library's date rule,
    /// coding paths starting at the kept value.
    void read(const std::function<void(const JsonReader&)>& body) const;

private:
    friend class JsonReader;
    struct Storage;
    explicit SharedJsonValue(std::shared_ptr<const Storage> storage) noexcept : storage_(std::move(storage)) {}

    std::shared_ptr<const Storage> storage_;
};

} // namespace VantrelNetwork
