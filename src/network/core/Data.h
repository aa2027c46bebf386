#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace VantrelNetwork {

/// Raw bytes: a request or response body. A type of its own so that asking for the raw body
/// can never be confused with decoding a JSON string.
///
/// The bytes are immutable and shared: copying a `Data` copies a reference, so every reader
/// of one answer (the waiters of a shared transfer, the decoded raw body, a logged copy) holds
/// the same bytes, and a body exists once however many hold it.
class Data {
public:
    Data() = default;
    explicit Data(std::string bytes)
        : bytes_(bytes.empty() ? nullptr : std::make_shared<std::string>(std::move(bytes)))
    {
    }
    static Data fromString(std::string_view text) { return Data(std::string(text)); }

    const std::string& bytes() const& noexcept { return bytes_ ? *bytes_ : emptyBytes(); }
    /// The bytes as a string of the caller's own: moved out when no other `Data` holds them,
    /// copied otherwise.
    std::string bytes() &&;
    std::string_view view() const noexcept { return bytes(); }
    std::size_t size() const noexcept { return bytes_ ? bytes_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const Data& a, const Data& b) noexcept { return a.view() == b.view(); }

private:
    static const std::string& emptyBytes() noexcept;

    /// Null for no bytes. Never changed once made: the string is not const only so that the
    /// last holder can move it out.
    std::shared_ptr<const std::string> bytes_;
};

} // namespace VantrelNetwork
