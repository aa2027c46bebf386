#pragma once

// The catalog file's own form: one JSON array of download records, written with snake-case
// keys in ascending order and dates as seconds since 1970, and read with a key rule of its own
// that accepts both the written keys and the field names.

#include "client/domain/entities/downloads/MediaDownload.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// What one catalog file holds: the records it could read, in file order, and the elements it
/// could not read as a record (a state a newer version wrote, say), kept byte for byte.
struct DownloadsCatalogContents {
    std::vector<MediaDownload> rows;
    /// Each element's text exactly as it stood in the file; never shown, written back unchanged
    /// after the rows.
    std::vector<std::string> keptElements;

    friend bool operator==(const DownloadsCatalogContents&, const DownloadsCatalogContents&) = default;
};

struct DownloadsCatalogFile {
    DownloadsCatalogFile() = delete;

    /// Reads the file's bytes. Zero bytes hold nothing. Anything that is not one JSON array
    /// (white space alone included) fails with a `DecodingError`; an element that does not read
    /// as a record is kept, not an error.
    static DownloadsCatalogContents decode(std::string_view bytes);
    /// The file's bytes: the rows, then the kept elements, as one compact array. Throws
    /// `EncodingError` for a row JSON cannot hold (a progress that is not a number).
    static std::string encode(const DownloadsCatalogContents& contents);
    /// One row's element of the array `encode` writes; throws like `encode`.
    static std::string encodeRow(const MediaDownload& row);
    /// The file's bytes from the rows' elements (as `encodeRow` made them) and the kept
    /// elements: the same bytes `encode` writes.
    static std::string assemble(const std::vector<std::string>& rowElements, const std::vector<std::string>& keptElements);

    /// The key rule on reading: a key with "_" is camel-cased (split at "_", empty parts dropped,
    /// each part after the first with an upper-case first letter), then the first matching
    /// ending of "Ids", "Id", "Url", "Urls" becomes "IDs", "ID", "URL", "URLs".
    static std::string normalizedKey(std::string_view key);
};

} // namespace Vantrel
