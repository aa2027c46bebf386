#pragma once

#include <map>
#include <string>

namespace VantrelNetwork {

/// A plain dictionary from header name to value; names are compared exactly here. The URL
/// request (`URLRequest`) is what treats names without regard to letter case.
class HTTPHeaders : public std::map<std::string, std::string> {
public:
    using std::map<std::string, std::string>::map;

    /// "Accept" → "application/json", "Content-Type" → "application/json; charset=utf-8".
    static const HTTPHeaders& defaultJSON();

    /// A copy with every entry of `other` added; on an exactly equal name `other` wins.
    HTTPHeaders merging(const HTTPHeaders& other) const;

    /// A copy in which every entry of `other` replaces any entry whose name equals it
    /// ignoring letter case; the result keeps `other`'s spelling of the name.
    HTTPHeaders mergingCaseInsensitive(const HTTPHeaders& other) const;
};

} // namespace VantrelNetwork
