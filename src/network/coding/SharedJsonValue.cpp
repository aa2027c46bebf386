#include "network/coding/SharedJsonValue.h"

#include "network/coding/JSONCoder.h"
#include "network/coding/JsonContext.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <cmath>

namespace VantrelNetwork {

struct SharedJsonValue::Storage {
    // The arena is made before the value and freed after it; nothing in the value changes
    // after the copy, so any number of threads may read it at once.
    boost::json::monotonic_resource arena;
    boost::json::value value;

    Storage(const boost::json::value& original, std::size_t firstBlock)
        : arena(firstBlock), value(original, boost::json::storage_ptr(&arena))
    {
    }
};

namespace {

/// True when every number in `value` is finite, and adds up a rough size of its copy.
bool allNumbersFinite(const boost::json::value& value, std::size_t& size)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        return std::isfinite(value.get_double());
    case boost::json::kind::string:
        size += value.get_string().size() + 1;
        return true;
    case boost::json::kind::array:
        for (const boost::json::value& element : value.get_array()) {
            size += sizeof(boost::json::value);
            if (!allNumbersFinite(element, size)) {
                return false;
            }
        }
        return true;
    case boost::json::kind::object:
        for (const auto& member : value.get_object()) {
            size += sizeof(boost::json::key_value_pair) + member.key().size() + 1;
            if (!allNumbersFinite(member.value(), size)) {
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

} // namespace

std::optional<SharedJsonValue> JsonReader::keep() const
{
    std::size_t size = 64;
    if (!allNumbersFinite(*value_, size)) {
        return std::nullopt;
    }
    // Room for the copy in one block, with some to spare for the containers' headers.
    return SharedJsonValue(std::make_shared<const SharedJsonValue::Storage>(*value_, size + size / 2));
}

void SharedJsonValue::read(const std::function<void(const JsonReader&)>& body) const
{
    static const JSONDecoder* const plain = new JSONDecoder();
    detail::readDocument(storage_->value, KeyDecodingStrategy::useDefaultKeys, plain->dateDecodingStrategy(), body);
}

} // namespace VantrelNetwork
