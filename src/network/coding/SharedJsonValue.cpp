#include "network/coding/SharedJsonValue.h"

#include "network/coding/JSONCoder.h"
#include "network/coding/JsonContext.h"
#include "network/coding/JsonTape.h"

#include <memory_resource>

namespace VantrelNetwork {

struct SharedJsonValue::Storage {
    // The arena holds the copy's tokens, entries and texts; it is made before the tape and
    // freed after it. Nothing in the copy changes once it is made, so any number of threads
    // may read it at once.
    std::pmr::monotonic_buffer_resource arena;
    detail::JsonTape tape;

    explicit Storage(std::size_t bytes) : arena(bytes), tape(&arena) {}
};

std::optional<SharedJsonValue> JsonReader::keep() const
{
    const detail::JsonTape& tape = *context_->tape;
    const auto index = static_cast<std::uint32_t>(value_ - tape.tokens.data());
    const std::optional<detail::JsonValueExtent> extent = detail::measureJsonValue(tape, index);
    if (!extent) {
        return std::nullopt;
    }
    // The whole copy in one block of the arena.
    auto storage = std::make_shared<SharedJsonValue::Storage>(extent->bytes());
    detail::copyJsonValue(tape, *extent, storage->tape);
    return SharedJsonValue(std::move(storage));
}

void SharedJsonValue::read(const std::function<void(const JsonReader&)>& body) const
{
    static const JSONDecoder* const plain = new JSONDecoder();
    detail::readDocument(storage_->tape, KeyDecodingStrategy::useDefaultKeys, plain->dateDecodingStrategy(), body);
}

} // namespace VantrelNetwork
