#pragma once

// Hashing of catalog values field by field, for `std::hash` specialisations.

#include "network/coding/JsonReader.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace Vantrel {

/// Folds fields into one hash in the order they are added. An absent optional adds a marker
/// that differs from any present value's; a list adds its length, then its elements in order.
class ValueHasher {
public:
    template <class T>
    ValueHasher& add(const T& value)
    {
        combine(std::hash<T>()(value));
        return *this;
    }
    template <class T>
    ValueHasher& add(const std::optional<T>& value)
    {
        combine(value ? 1 : 0);
        if (value) {
            add(*value);
        }
        return *this;
    }
    template <class T>
    ValueHasher& add(const std::vector<T>& values)
    {
        combine(values.size());
        for (const T& value : values) {
            add(value);
        }
        return *this;
    }
    ValueHasher& add(const VantrelNetwork::Date& date)
    {
        combine(std::hash<VantrelNetwork::Date::rep>()(date.time_since_epoch().count()));
        return *this;
    }
    ValueHasher& add(const boost::uuids::uuid& id)
    {
        for (const std::uint8_t byte : id) {
            combine(byte);
        }
        return *this;
    }

    std::size_t value() const noexcept { return hash_; }

private:
    void combine(std::size_t value) noexcept
    {
        // The mixing step of boost::hash_combine (64-bit form).
        hash_ ^= value + 0x9e3779b97f4a7c15ULL + (hash_ << 12) + (hash_ >> 4);
    }

    std::size_t hash_ = 0;
};

} // namespace Vantrel
