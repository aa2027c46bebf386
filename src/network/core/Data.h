#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace VantrelNetwork {

/// Raw bytes: a request or response body. A type of its own so that asking for the raw body
/// can never be confused with decoding a JSON string.
class Data {
public:
    Data() = default;
    explicit Data(std::string bytes) noexcept : bytes_(std::move(bytes)) {}
    static Data fromString(std::string_view text) { return Data(std::string(text)); }

    const std::string& bytes() const& noexcept { return bytes_; }
    std::string bytes() && noexcept { return std::move(bytes_); }
    std::string_view view() const noexcept { return bytes_; }
    std::size_t size() const noexcept { return bytes_.size(); }
    bool empty() const noexcept { return bytes_.empty(); }

    friend bool operator==(const Data&, const Data&) = default;

private:
    std::string bytes_;
};

} // namespace VantrelNetwork
