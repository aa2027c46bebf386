#include "network/core/HTTPHeaders.h"

#include "network/support/Text.h"

namespace VantrelNetwork {

const HTTPHeaders& HTTPHeaders::defaultJSON()
{
    static const HTTPHeaders* headers = new HTTPHeaders{
        {"Accept", "application/json"},
        {"Content-Type", "application/json; charset=utf-8"},
    };
    return *headers;
}

HTTPHeaders HTTPHeaders::merging(const HTTPHeaders& other) const
{
    HTTPHeaders result(*this);
    for (const auto& [name, value] : other) {
        result.insert_or_assign(name, value);
    }
    return result;
}

HTTPHeaders HTTPHeaders::mergingCaseInsensitive(const HTTPHeaders& other) const
{
    HTTPHeaders result(*this);
    for (const auto& [name, value] : other) {
        for (auto it = result.begin(); it != result.end(); ++it) {
            if (Text::equalsIgnoringASCIICase(it->first, name)) {
                result.erase(it);
                break; // the result never holds two names that differ only in case
            }
        }
        result.insert_or_assign(name, value);
    }
    return result;
}

} // namespace VantrelNetwork
