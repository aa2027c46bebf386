#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel {

/// The SHA-256 digest of `bytes`.
std::array<std::uint8_t, 32> sha256Digest(std::string_view bytes);

/// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

/// SHA-256 over bytes given in pieces: `update` as often as needed, then `finishHex` once.
class SHA256Hasher {
public:
    SHA256Hasher();
    ~SHA256Hasher();
    SHA256Hasher(const SHA256Hasher&) = delete;
    SHA256Hasher& operator=(const SHA256Hasher&) = delete;

    void update(std::string_view bytes);
    /// The digest of everything given, as 64 lower-case hexadecimal digits.
    std::string finishHex();

private:
    void* context_;
};

/// Appends `text` preceded by the length of its bytes as an unsigned 64-bit big-endian
/// integer: the length-prefixed form that the hashed identifiers are built from.
void appendLengthPrefixed(std::string& out, std::string_view text);

} // namespace Vantrel
