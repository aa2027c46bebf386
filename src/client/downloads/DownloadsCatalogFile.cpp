#include "client/downloads/DownloadsCatalogFile.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <cctype>
#include <cstring>
#include <utility>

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

/// The elements of the catalog's array read as records, and the places of those that do not
/// read as one. Anything but an array fails.
struct CatalogElements {
    std::vector<MediaDownload> rows;
    std::vector<std::size_t> unread;

    static CatalogElements decode(const VantrelNetwork::JsonReader& reader)
    {
        if (reader.kind() != VantrelNetwork::JsonReader::Kind::array) {
            failNotACatalog("Expected to decode Array<MediaDownload> but found another value instead.");
        }
        CatalogElements elements;
        const std::size_t count = reader.count();
        reader.admitDecodedElements(count, sizeof(MediaDownload));
        elements.rows.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            try {
                elements.rows.push_back(reader.element(index).decode<MediaDownload>());
            } catch (const DecodingError&) {
                elements.unread.push_back(index);
            }
        }
        return elements;
    }
};

/// The catalog key rule as the decoder applies it: the result is never longer than the key.
std::size_t writeCatalogKey(std::string_view key, char* out) noexcept
{
    std::size_t length = 0;
    const auto append = [&](std::string_view text) {
        std::memcpy(out + length, text.data(), text.size());
        length += text.size();
    };
    bool converted = false;
    if (key.find('_') != std::string_view::npos) {
        std::size_t start = 0;
        while (start <= key.size()) {
            std::size_t end = key.find('_', start);
            if (end == std::string_view::npos) {
                end = key.size();
            }
            const std::string_view part = key.substr(start, end - start);
            if (!part.empty()) {
                if (!converted) {
                    append(part);
                    converted = true;
                } else {
                    out[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(part.front())));
                    append(part.substr(1));
                }
            }
            start = end + 1;
        }
    }
    if (!converted) {
        append(key);
    }
    static constexpr std::pair<std::string_view, std::string_view> endings[] = {
        {"Ids", "IDs"}, {"Id", "ID"}, {"Url", "URL"}, {"Urls", "URLs"}};
    for (const auto& [ending, replacement] : endings) {
        if (std::string_view(out, length).ends_with(ending)) {
            std::memcpy(out + length - ending.size(), replacement.data(), replacement.size());
            break;
        }
    }
    return std::string_view(out, length) == key ? std::string_view::npos : length;
}

} // namespace

std::string DownloadsCatalogFile::normalizedKey(std::string_view key)
{
    std::string result(key.size(), '\0');
    const std::size_t length = writeCatalogKey(key, result.data());
    if (length == std::string_view::npos) {
        return std::string(key);
    }
    result.resize(length);
    return result;
}

DownloadsCatalogContents DownloadsCatalogFile::decode(std::string_view bytes)
{
    DownloadsCatalogContents contents;
    if (bytes.empty()) {
        return contents;
    }
    // One read of the whole file, each record's keys put through the key rule as they are
    // matched (a table per key layout, made once for the rows that share it). Text that is not
    // JSON fails as "The given data was not valid JSON.".
    static const VantrelNetwork::JSONDecoder rowDecoder = VantrelNetwork::JSONCoder::decoder(std::nullopt, &writeCatalogKey);
    CatalogElements elements = rowDecoder.decode<CatalogElements>(bytes);
    contents.rows = std::move(elements.rows);
    if (elements.unread.empty()) {
        return contents;
    }
    // The elements' texts as written, found in the file (valid JSON by now) only when some
    // element is to be kept.
    std::vector<std::string_view> written;
    std::size_t at = skipJsonSpace(bytes, 0) + 1;
    for (;;) {
        at = skipJsonSpace(bytes, at);
        if (bytes[at] == ']') {
            break;
        }
        const std::size_t end = endOfJsonValue(bytes, at);
        written.push_back(bytes.substr(at, end - at));
        at = skipJsonSpace(bytes, end);
        if (bytes[at] == ',') {
            ++at;
        }
    }
    for (const std::size_t index : elements.unread) {
        contents.keptElements.emplace_back(written[index]);
    }
    return contents;
}

std::string DownloadsCatalogFile::encodeRow(const MediaDownload& row)
{
    static const VantrelNetwork::JSONEncoder rowEncoder = VantrelNetwork::JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
    return std::string(rowEncoder.encode(row).view());
}

std::string DownloadsCatalogFile::assemble(const std::vector<std::string>& rowElements,
                                           const std::vector<std::string>& keptElements)
{
    std::size_t size = 2 + rowElements.size() + keptElements.size();
    for (const auto* elements : {&rowElements, &keptElements}) {
        for (const std::string& element : *elements) {
            size += element.size();
        }
    }
    std::string bytes;
    bytes.reserve(size);
    bytes.push_back('[');
    bool first = true;
    for (const auto* elements : {&rowElements, &keptElements}) {
        for (const std::string& element : *elements) {
            if (!first) {
                bytes.push_back(',');
            }
            first = false;
            bytes += element;
        }
    }
    bytes.push_back(']');
    return bytes;
}

std::string DownloadsCatalogFile::encode(const DownloadsCatalogContents& contents)
{
    std::vector<std::string> rowElements;
    rowElements.reserve(contents.rows.size());
    for (const MediaDownload& row : contents.rows) {
        rowElements.push_back(encodeRow(row));
    }
    return assemble(rowElements, contents.keptElements);
}

} // namespace Vantrel
