#pragma once

// Names a decoder reads, listed once at compile time and found by a small hashed table.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Vantrel {

/// The member names a type reads, fixed at compile time: a name's place in the list is its
/// slot. `names["userID"]` is the slot of a name (a name not in the list does not compile);
/// `find` gives the slot of a name read from a document, or `size` for a name the type does not
/// read, by a small open-addressing table built with the list.
template <std::size_t N>
class MemberNames {
public:
    static constexpr std::size_t size = N;

    template <class... Names>
    consteval explicit MemberNames(Names... names) : names_{std::string_view(names)...}
    {
        slots_.fill(empty);
        for (std::size_t slot = 0; slot < N; ++slot) {
            for (std::size_t earlier = 0; earlier < slot; ++earlier) {
                if (names_[earlier] == names_[slot]) {
                    throw "a name is listed twice";
                }
            }
            std::size_t at = hash(names_[slot]) & (tableSize - 1);
            while (slots_[at] != empty) {
                at = (at + 1) & (tableSize - 1);
            }
            slots_[at] = static_cast<std::uint8_t>(slot);
        }
    }

    consteval std::size_t operator[](std::string_view name) const
    {
        for (std::size_t slot = 0; slot < N; ++slot) {
            if (names_[slot] == name) {
                return slot;
            }
        }
        throw "not a member name of this type";
    }

    std::size_t find(std::string_view name) const noexcept
    {
        for (std::size_t at = hash(name) & (tableSize - 1);; at = (at + 1) & (tableSize - 1)) {
            const std::uint8_t slot = slots_[at];
            if (slot == empty) {
                return N;
            }
            if (sameName(names_[slot], name)) {
                return slot;
            }
        }
    }

    std::string_view name(std::size_t slot) const noexcept { return names_[slot]; }

private:
    static_assert(N < 255, "slots are bytes");
    static constexpr std::uint8_t empty = 0xFF;
    // At most a quarter of the table is taken, so a probe ends after a slot or two.
    static constexpr std::size_t tableSize = std::bit_ceil(4 * N);

    /// Names are short and differ mostly in length and in their first, middle and last letters.
    static constexpr std::size_t hash(std::string_view name) noexcept
    {
        if (name.empty()) {
            return 0;
        }
        const auto byte = [&name](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(name[at])); };
        const std::size_t mixed = (name.size() * 0x9E3779B1u) ^ (byte(0) * 0x85EBCA77u) ^
                                  (byte(name.size() / 2) * 0xC2B2AE3Du) ^ (byte(name.size() - 1) * 0x27D4EB2Fu);
        return mixed ^ (mixed >> 15);
    }

    /// Text equality without a call for names of up to 32 bytes (all of them, nearly): loads
    /// within the texts, the last ones overlapping.
    static bool sameName(std::string_view a, std::string_view b) noexcept
    {
        const std::size_t size = a.size();
        if (size != b.size()) {
            return false;
        }
        const auto differs = [&a, &b]<class Word>(Word, std::size_t at) {
            Word wordA, wordB;
            std::memcpy(&wordA, a.data() + at, sizeof(Word));
            std::memcpy(&wordB, b.data() + at, sizeof(Word));
            return static_cast<std::uint64_t>(wordA ^ wordB);
        };
        if (size >= 8 && size <= 16) {
            return (differs(std::uint64_t{}, 0) | differs(std::uint64_t{}, size - 8)) == 0;
        }
        if (size > 16 && size <= 32) {
            return (differs(std::uint64_t{}, 0) | differs(std::uint64_t{}, 8) | differs(std::uint64_t{}, size - 16) |
                    differs(std::uint64_t{}, size - 8)) == 0;
        }
        if (size >= 4 && size < 8) {
            return (differs(std::uint32_t{}, 0) | differs(std::uint32_t{}, size - 4)) == 0;
        }
        if (size < 4) {
            return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
        }
        return a == b;
    }

    std::array<std::string_view, N> names_;
    std::array<std::uint8_t, tableSize> slots_{};
};

template <class... Names>
MemberNames(Names...) -> MemberNames<sizeof...(Names)>;

} // namespace Vantrel
