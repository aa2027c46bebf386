#include "client/downloads/DownloadsCatalogFile.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <cctype>

namespace Vantrel {

namespace {

using VantrelNetwork::DecodingError;

[[noreturn]] void failNotACatalog(std::string description)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, "", std::move(description));
}

bool isJsonSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipJsonSpace(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && isJsonSpace(text[at])) {
        ++at;
    }
    return at;
}

/// The end of the string that starts (with its quote) at `at`. The text is valid JSON.
std::size_t endOfJsonString(std::string_view text, std::size_t at) noexcept
{
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

/// The end of the value that starts at `at` (valid JSON, no leading space).
std::size_t endOfJsonValue(std::string_view text, std::size_t at) noexcept
{
    if (text[at] == '"') {
        return endOfJsonString(text, at);
    }
    if (text[at] != '{' && text[at] != '[') {
        std::size_t end = at;
        while (end < text.size() && text[end] != ',' && text[end] != ']' && text[end] != '}' && !isJsonSpace(text[end])) {
            ++end;
        }
        return end;
    }
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = endOfJsonString(text, i) - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) {
                return i + 1;
            }
        }
    }
    return text.size();
}

/// The element's text with every object key put through the catalog key rule. The text is
/// valid JSON.
std::string withCatalogKeys(std::string_view element)
{
    std::string out;
    out.reserve(element.size() + 16);
    // The open containers, innermost last: true for an object.
    std::vector<bool> inObject;
    bool keyNext = false;
    for (std::size_t i = 0; i < element.size();) {
        const char c = element[i];
        if (c == '"') {
            const std::size_t end = endOfJsonString(element, i);
            const std::string_view quoted = element.substr(i, end - i);
            if (keyNext) {
                std::string key;
                if (quoted.find('\\') == std::string_view::npos) {
                    key.assign(quoted.substr(1, quoted.size() - 2));
                } else {
                    key = std::string(boost::json::parse(quoted).as_string());
                }
                out += boost::json::serialize(boost::json::string(DownloadsCatalogFile::normalizedKey(key)));
                keyNext = false;
            } else {
                out.append(quoted);
            }
            i = end;
            continue;
        }
        if (c == '{') {
            inObject.push_back(true);
            keyNext = true;
        } else if (c == '[') {
            inObject.push_back(false);
        } else if (c == '}' || c == ']') {
            inObject.pop_back();
            keyNext = false;
        } else if (c == ',') {
            keyNext = !inObject.empty() && inObject.back();
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

} // namespace

std::string DownloadsCatalogFile::normalizedKey(std::string_view key)
{
    std::string result;
    if (key.find('_') != std::string_view::npos) {
        bool first = true;
        std::size_t start = 0;
        while (start <= key.size()) {
            std::size_t end = key.find('_', start);
            if (end == std::string_view::npos) {
                end = key.size();
            }
            const std::string_view part = key.substr(start, end - start);
            if (!part.empty()) {
                if (first) {
                    result.append(part);
                    first = false;
                } else {
                    result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(part.front()))));
                    result.append(part.substr(1));
                }
            }
            start = end + 1;
        }
        if (first) {
            result.assign(key);
        }
    } else {
        result.assign(key);
    }
    static constexpr std::pair<std::string_view, std::string_view> endings[] = {
        {"Ids", "IDs"}, {"Id", "ID"}, {"Url", "URL"}, {"Urls", "URLs"}};
    for (const auto& [ending, replacement] : endings) {
        if (result.ends_with(ending)) {
            result.replace(result.size() - ending.size(), ending.size(), replacement);
            break;
        }
    }
    return result;
}

DownloadsCatalogContents DownloadsCatalogFile::decode(std::string_view bytes)
{
    DownloadsCatalogContents contents;
    if (bytes.empty()) {
        return contents;
    }
    {
        boost::json::monotonic_resource memory;
        boost::system::error_code error;
        const boost::json::value document = boost::json::parse(bytes, error, &memory);
        if (error) {
            failNotACatalog("The given data was not valid JSON.");
        }
        if (!document.is_array()) {
            failNotACatalog("Expected to decode Array<MediaDownload> but found another value instead.");
        }
    }
    static const VantrelNetwork::JSONDecoder rowDecoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    std::size_t at = skipJsonSpace(bytes, 0) + 1;
    for (;;) {
        at = skipJsonSpace(bytes, at);
        if (bytes[at] == ']') {
            break;
        }
        const std::size_t end = endOfJsonValue(bytes, at);
        const std::string_view element = bytes.substr(at, end - at);
        try {
            contents.rows.push_back(rowDecoder.decode<MediaDownload>(withCatalogKeys(element)));
        } catch (const DecodingError&) {
            contents.keptElements.emplace_back(element);
        }
        at = skipJsonSpace(bytes, end);
        if (bytes[at] == ',') {
            ++at;
        }
    }
    return contents;
}

std::string DownloadsCatalogFile::encode(const DownloadsCatalogContents& contents)
{
    static const VantrelNetwork::JSONEncoder rowEncoder = VantrelNetwork::JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    std::string bytes = "[";
    bool first = true;
    const auto separate = [&] {
        if (!first) {
            bytes.push_back(',');
        }
        first = false;
    };
    for (const MediaDownload& row : contents.rows) {
        separate();
        bytes += rowEncoder.encode(row).view();
    }
    for (const std::string& element : contents.keptElements) {
        separate();
        bytes += element;
    }
    bytes.push_back(']');
    return bytes;
}

} // namespace Vantrel
