#pragma once

#include "client/domain/entities/downloads/MediaDownload.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Where a download's file lives below the offline root, what it is called, where its artwork
/// folder is and where earlier layouts put it. Every operation is a pure computation over one
/// record and a root folder: nothing reads, tests or creates anything on disk.
///
/// Below the root: "Accounts"/<owner, lower case> for an owned record; "Shows"/<show>/<season>
/// for an episode or a season; then the file. Artwork: "Artwork"/<file name without extension>
/// in the account folder, or in the root without an owner.
///
/// Server texts become names only through the safe rules: "/", ":" and control characters
/// become "-", an empty name becomes "Unknown" (folders) or "download.mp4" (files), "." and ".."
/// are never produced, and a name longer than 255 bytes is cut on a character boundary
/// (a file name keeps its " - <TMDB id>" and its extension). So no name leaves its folder.
struct DownloadLocalFileLayout {
    /// Folder names from the root down; empty for a movie without owner.
    std::vector<std::string> directoryComponents;
    std::string filename;

    /// The components joined with "/" (empty without components).
    std::string subdirectory() const;
    /// The file name, or when a path of `heldFiles` names it in this layout's folder (the last
    /// folders of the path are the components), the first free "<stem> (2).<extension>",
    /// "(3)"… (cut to fit like every name). The file of another record is never replaced.
    std::string distinctFilename(const std::vector<std::string>& heldFiles) const;

    static DownloadLocalFileLayout layout(const MediaDownload& download);
    /// The root, each component through `safePathComponent`, then the file name.
    static std::filesystem::path destinationURL(const MediaDownload& download, const std::filesystem::path& root);
    /// The same as text, without building a path (the catalog makes one for every row it reads).
    static std::string destinationPath(const MediaDownload& download, const std::filesystem::path& root);
    static std::filesystem::path artworkDirectoryURL(const MediaDownload& download,
                                                     const std::filesystem::path& root);
    /// Where earlier layouts may have put the file, in the order to try them.
    static std::vector<std::filesystem::path> legacyDestinationURLs(const MediaDownload& download,
                                                                    const std::filesystem::path& root);

    // The rules the operations above are made of.

    /// The text without white space at either end, or none when that is empty.
    static std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text);
    static std::string safePathComponent(std::string_view text);
    static std::string safeFilename(std::string_view text);
    static std::string filenameWithDefaultExtension(std::string name);
    /// " (<number>)" before the extension, the stem cut so that the name fits.
    static std::string numberedFilename(std::string_view name, int number);
    /// Whether the text is an absolute path in lexically normal form: no empty, "." or ".."
    /// component and no "/" at the end (the root aside), as the catalog keeps its paths.
    static bool isStandardAbsoluteText(std::string_view text) noexcept;
    /// " - <id>" before the extension unless the stem already ends with the id.
    static std::string filenameWithTMDBID(std::string name, std::optional<std::int64_t> tmdbID);
    static std::string destinationFilename(const MediaDownload& download);
    static std::string showName(const MediaDownload& download);
    static std::string legacyShowName(const MediaDownload& download);
    /// The text before the first " - S" (any case), without the extension.
    static std::optional<std::string> showNameFromFilename(const std::optional<std::string>& filename);
    /// The season of the first episode token (S<1-3 digits>E<1-3 digits>, any case).
    static std::optional<std::int64_t> seasonNumberFromFilename(const std::optional<std::string>& filename);
    /// "Season %02d", or "Unknown Season".
    static std::string seasonDirectoryName(const MediaDownload& download);
    static std::string formattedSeasonDirectoryName(std::int64_t seasonNumber);
    /// The number in plain decimal, or "Unknown Season".
    static std::string legacySeasonDirectoryName(const MediaDownload& download);

    friend bool operator==(const DownloadLocalFileLayout&, const DownloadLocalFileLayout&) = default;
};

} // namespace Vantrel
