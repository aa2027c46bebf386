#pragma once

#include "network/coding/JSONCoder.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace VantrelNetwork {

/// Decodes the documents of one stream one after another (the events of a server-sent stream,
/// say) by a decoder's rules, keeping from one document to the next what a decode learns about
/// keys: each key text is converted and numbered once, and an object with the keys, as written
/// and in order, of one met before takes its member table over without converting anything. The
/// parsed document's memory is reused as well. Results and failures are those of
/// `JSONDecoder::decode` with the same decoder, document by document.
///
/// What is kept between documents is bounded: once the memory of the names and tables passes
/// `maximumKeptKeyBytes`, they are forgotten before the next document, and a parsed document
/// whose memory passes `maximumKeptTapeBytes` gives it back. In all, `keptBytes()` stays within
/// `maximumKeptBytes`. A document that fails to decode makes everything forgotten.
///
/// Not for sharing: one object serves one stream, one decode at a time.
class JsonStreamDecoder {
public:
    static constexpr std::size_t maximumKeptKeyBytes = 32 * 1024;
    static constexpr std::size_t maximumKeptTapeBytes = 64 * 1024;
    /// The two bounds and the decoder's own fixed state.
    static constexpr std::size_t maximumKeptBytes = maximumKeptKeyBytes + maximumKeptTapeBytes + 16 * 1024;

    explicit JsonStreamDecoder(JSONDecoder decoder);
    ~JsonStreamDecoder();
    JsonStreamDecoder(JsonStreamDecoder&&) noexcept;
    JsonStreamDecoder& operator=(JsonStreamDecoder&&) noexcept;

    /// Fails with `DecodingError` (the document is not JSON, or does not fit `T`).
    template <class T>
        requires JsonDecodable<T>
    T decode(std::string_view json)
    {
        std::optional<T> result;
        withRootReader(json, [&result](const JsonReader& root) { result.emplace(decodeNamingType<T>(root)); });
        return std::move(*result);
    }

    /// The bytes held for the next document: names, tables, parse memory and fixed state.
    std::size_t keptBytes() const noexcept;

private:
    struct State;
    void withRootReader(std::string_view json, const std::function<void(const JsonReader&)>& body);

    std::unique_ptr<State> state_;
};

} // namespace VantrelNetwork
