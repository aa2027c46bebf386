/*
 * Computes SHA-256 through OpenSSL's EVP interface, either in one call or piece by piece through a
 * hasher that owns an EVP context. Both routes share one hexadecimal formatter and turn any
 * OpenSSL failure into an exception, so no partial digest is returned.
 */
#include "client/support/SHA256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Vantrel {

std::array<std::uint8_t, 32> sha256Digest(std::string_view bytes)
{
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    // EVP_Digest is one-shot; it fails only when the allocator does.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return digest;
}

namespace {

std::string sha256DigestHex(const std::array<std::uint8_t, 32>& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

} // namespace

std::string sha256Hex(std::string_view bytes) { return sha256DigestHex(sha256Digest(bytes)); }

SHA256Hasher::SHA256Hasher() : context_(EVP_MD_CTX_new())
{
    // The destructor does not run when a constructor throws, so the context is freed here. Freeing
    // null is allowed, which covers a failed allocation too.
    if (!context_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
        throw std::runtime_error("SHA-256 digest failed");
    }
}

SHA256Hasher::~SHA256Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void SHA256Hasher::update(std::string_view bytes)
{
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
}

std::string SHA256Hasher::finishHex()
{
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    // Finalising ends the computation: the context takes no further data unless it is initialised
    // again, which this class never does.
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return sha256DigestHex(digest);
}

// The prefix keeps field boundaries visible in the hashed bytes: without it "ab" then "c" would
// read the same as "a" then "bc". For "abc" seven zero bytes and a 3 come before the text.
void appendLengthPrefixed(std::string& out, std::string_view text)
{
    const std::uint64_t length = text.size();
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    out.append(text);
}

} // namespace Vantrel
