#include "client/downloads/DownloadsCatalogFile.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <cctype>
#include <unordered_map>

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

/// Checks a whole file without building it: one JSON document whose top level is an array, with
/// the parser's standard limits (nesting deeper than 32 fails). Counts the array's elements.
class CatalogShapeCheck {
public:
    static constexpr std::size_t max_array_size = -1;
    static constexpr std::size_t max_object_size = -1;
    static constexpr std::size_t max_string_size = -1;
    static constexpr std::size_t max_key_size = -1;

    bool topLevelIsArray = false;
    std::size_t elementCount = 0;

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_array_begin(boost::system::error_code&) { return open(true); }
    bool on_array_end(std::size_t, boost::system::error_code&) { return close(); }
    bool on_object_begin(boost::system::error_code&) { return open(false); }
    bool on_object_end(std::size_t, boost::system::error_code&) { return close(); }
    bool on_string_part(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_string(boost::json::string_view, std::size_t, boost::system::error_code&) { return scalar(); }
    bool on_key_part(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_key(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t, boost::json::string_view, boost::system::error_code&) { return scalar(); }
    bool on_uint64(std::uint64_t, boost::json::string_view, boost::system::error_code&) { return scalar(); }
    bool on_double(double, boost::json::string_view, boost::system::error_code&) { return scalar(); }
    bool on_bool(bool, boost::system::error_code&) { return scalar(); }
    bool on_null(boost::system::error_code&) { return scalar(); }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    bool open(bool array)
    {
        if (depth_ == 0) {
            topLevelIsArray = array;
        } else if (depth_ == 1) {
            ++elementCount;
        }
        ++depth_;
        return true;
    }
    bool close()
    {
        --depth_;
        return true;
    }
    bool scalar()
    {
        elementCount += depth_ == 1 ? 1 : 0;
        return true;
    }

    std::size_t depth_ = 0;
};

/// The catalog key rule's results as quoted JSON keys, by key as written: a file repeats the
/// same few keys in every row.
class CatalogKeyTable {
public:
    const std::string& quoted(std::string_view written)
    {
        const auto found = quoted_.find(written);
        if (found != quoted_.end()) {
            return found->second;
        }
        std::string key;
        if (written.find('\\') == std::string_view::npos) {
            key.assign(written.substr(1, written.size() - 2));
        } else {
            key = std::string(boost::json::parse(written).as_string());
        }
        return quoted_.emplace(std::string(written),
                               boost::json::serialize(boost::json::string(DownloadsCatalogFile::normalizedKey(key))))
            .first->second;
    }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> quoted_;
};

/// The element's text with every object key put through the catalog key rule, written to `out`
/// (emptied first). The text is valid JSON.
void writeWithCatalogKeys(std::string_view element, CatalogKeyTable& keys, std::string& out)
{
    out.clear();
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
                out += keys.quoted(quoted);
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
    std::size_t elementCount = 0;
    {
        boost::json::basic_parser<CatalogShapeCheck> parser(boost::json::parse_options{});
        boost::system::error_code error;
        const std::size_t used = parser.write_some(false, bytes.data(), bytes.size(), error);
        if (error || used != bytes.size()) {
            failNotACatalog("The given data was not valid JSON.");
        }
        if (!parser.handler().topLevelIsArray) {
            failNotACatalog("Expected to decode Array<MediaDownload> but found another value instead.");
        }
        elementCount = parser.handler().elementCount;
    }
    static const VantrelNetwork::JSONDecoder rowDecoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    contents.rows.reserve(elementCount);
    CatalogKeyTable keys;
    std::string element;
    std::size_t at = skipJsonSpace(bytes, 0) + 1;
    for (;;) {
        at = skipJsonSpace(bytes, at);
        if (bytes[at] == ']') {
            break;
        }
        const std::size_t end = endOfJsonValue(bytes, at);
        const std::string_view written = bytes.substr(at, end - at);
        writeWithCatalogKeys(written, keys, element);
        try {
            contents.rows.push_back(rowDecoder.decode<MediaDownload>(element));
        } catch (const DecodingError&) {
            contents.keptElements.emplace_back(written);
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
