/*
 * Turns a download record into the name and place of its file, by text work alone. `layout` takes
 * the name from `destinationFilename` and the folders from `showName` and `seasonDirectoryName`,
 * and `destinationPath` joins them below a root. A name is made in a fixed order: replace bad
 * characters, give it an extension, add the TMDB id, then cut it to length, since the middle steps
 * make it longer. `distinctFilename` works on a finished layout and numbers its name when another
 * file holds it. `legacyDestinationURLs` uses the same helpers, so a change to one of them can
 * also move the older places it lists.
 */
#include "client/downloads/DownloadLocalFileLayout.h"

#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace Vantrel {

namespace {

using Layout = DownloadLocalFileLayout;
using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

/// The longest name most file systems take, in bytes.
constexpr std::size_t maximumNameBytes = 255;
// Group 1 holds the season digits: "Show.S02E05.mkv" gives "02". The word boundaries keep the
// token from starting or ending inside a longer word. Three digits at most also keep
// `decimalValue` far from overflow.
constexpr std::string_view episodeTokenPattern = R"((?i)\bS(\d{1,3})E\d{1,3}\b)";

// A season record gets the same "Shows" folders as an episode; other types keep their file
// directly in the account folder or the root.
bool isEpisodeOrSeason(const MediaDownload& download)
{
    return download.asset.type == MediaDownloadAssetType::episode ||
           download.asset.type == MediaDownloadAssetType::season;
}

/// At most `limit` bytes of the text, never ending inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // The byte at `end` is the first one dropped. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so it moves back to that character's first byte. With "é" in
    // bytes 254 and 255 and a limit of 255, `text[255]` is a continuation byte and 254 bytes
    // remain.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

/// "/", ":" and the control characters (U+0000 to U+001F, U+007F): a NUL would cut the name
/// at the system call, and the others make names nobody can see or type.
bool isUnsafeNameByte(char c) noexcept
{
    // Without the cast, the bytes of multi-byte UTF-8 characters would be negative where `char` is
    // signed, pass the `< 0x20` test and be replaced.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == ':' || byte < 0x20 || byte == 0x7F;
}

/// The unsafe characters become "-".
std::string replacingUnsafeCharacters(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (isUnsafeNameByte(c)) {
            c = '-';
        }
    }
    return result;
}

/// Whether `safePathComponent` gives the text back as it is, as the layout's own components
/// are: a path is then joined without making each name again.
bool isSafePathComponentAlready(std::string_view text)
{
    // These tests mirror `safePathComponent`. A rule added there must be added here too, or
    // `destinationPath` would join a name that the rule should have changed.
    if (text.empty() || text.size() > maximumNameBytes || text == "." || text == ".." ||
        trimmingWhitespaceAndNewlines(text).size() != text.size()) {
        return false;
    }
    return std::ranges::none_of(text, isUnsafeNameByte);
}

/// The text after the last ".", or none when there is no dot or nothing after it.
std::optional<std::string_view> extensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // The last dot decides, so "a.b.mkv" gives "mkv". A name ending in a dot has no extension, and
    // `stemOf` then returns it whole, dot included.
    if (dot == std::string_view::npos || dot + 1 == name.size()) {
        return std::nullopt;
    }
    return name.substr(dot + 1);
}

/// The name without its extension and that extension's dot.
std::string_view stemOf(std::string_view name)
{
    const std::optional<std::string_view> extension = extensionOf(name);
    return extension ? name.substr(0, name.size() - extension->size() - 1) : name;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// A file name cut to fit one directory entry: the stem loses its end, while its " - <id>" (or
/// "-<id>", " <id>") and the extension stay. Names that fit are returned unchanged.
std::string fittingFilename(std::string name, std::optional<std::int64_t> tmdbID)
{
    if (name.size() <= maximumNameBytes) {
        return name;
    }
    const std::optional<std::string_view> extension = extensionOf(name);
    const std::string_view stem = stemOf(name);
    std::string_view kept;
    if (tmdbID) {
        const std::string id = std::to_string(*tmdbID);
        // The longest form comes first: a stem ending in " - 42" also ends in " 42", and matching
        // that one would leave " -" in the part that may be cut.
        for (const std::string& suffix : {" - " + id, "-" + id, " " + id}) {
            if (endsWith(stem, suffix)) {
                // Views `name` and not the temporary suffix, so it stays valid once the loop's
                // list is gone.
                kept = stem.substr(stem.size() - suffix.size());
                break;
            }
        }
    }
    // The bytes that have to survive. For a 300-byte stem ending in " - 438631" with the extension
    // "mp4", `tail` is 9 + 4 = 13, so the head gets up to 242 bytes and the name comes to at most
    // 255.
    const std::size_t tail = kept.size() + (extension ? extension->size() + 1 : 0);
    // Here the id and extension alone fill the entry, so keeping them is given up and the whole
    // name is cut from the end.
    if (tail >= maximumNameBytes) {
        return std::string(utf8Prefix(name, maximumNameBytes));
    }
    const std::string_view head = stem.substr(0, stem.size() - kept.size());
    // Trimmed after the cut, so that a cut landing just behind a space does not leave two spaces
    // before " - <id>".
    std::string result(trimmingWhitespaceAndNewlines(utf8Prefix(head, maximumNameBytes - tail)));
    result += kept;
    if (extension) {
        result += '.';
        result += *extension;
    }
    return result;
}

// Metadata wins over the asset, and the file name is parsed when neither has a number. The current
// and the legacy season folder both take their number here, so they differ in format and not in
// season.
std::optional<std::int64_t> seasonNumber(const MediaDownload& download)
{
    if (download.metadata && download.metadata->seasonNumber) {
        return download.metadata->seasonNumber;
    }
    if (download.asset.seasonNumber) {
        return download.asset.seasonNumber;
    }
    return Layout::seasonNumberFromFilename(download.filename);
}

/// The value of a run of decimal digits of any script (what "\d" matches).
std::optional<std::int64_t> decimalValue(std::string_view digits)
{
    std::int64_t value = 0;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(digits.size());
    while (at < length) {
        UChar32 c = 0;
        // Moves `at` past one character and makes `c` negative for ill-formed bytes, which then
        // end in none as a non-digit does. `u_charDigitValue` knows the digits of other scripts,
        // so "03" written in Arabic-Indic digits also gives 3.
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(digits.data()), at, length, c);
        const std::int32_t digit = c < 0 ? -1 : u_charDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::string lowercasedUUID(const boost::uuids::uuid& id) { return boost::uuids::to_string(id); }

} // namespace

// Joins the components as stored, without the second `safePathComponent` pass that
// `destinationPath` makes.
std::string DownloadLocalFileLayout::subdirectory() const
{
    std::string joined;
    for (const std::string& component : directoryComponents) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += component;
    }
    return joined;
}

// Compares folder names and file name byte for byte. The root is not compared, and a layout
// without components has no folder to check, so a held path in whatever folder then blocks its
// file name.
std::string DownloadLocalFileLayout::distinctFilename(const std::vector<std::string>& heldFiles) const
{
    std::vector<std::string> folders;
    folders.reserve(directoryComponents.size());
    for (const std::string& component : directoryComponents) {
        // `destinationPath` applies the rule again as well, so both use the same folder names. The
        // second pass can matter: a title cut at 255 bytes may end in a space, which is trimmed
        // only then.
        folders.push_back(safePathComponent(component));
    }
    // The held names in this layout's folder: the path's last folders are the components.
    std::set<std::string, std::less<>> held;
    for (const std::string& file : heldFiles) {
        if (isStandardAbsoluteText(file)) {
            // Already its own normal form (the catalog's paths are): split as text, which for
            // 5,000 records was 15-20 ms of path objects on the main executor at each start.
            std::string_view rest(file);
            const std::string_view name = rest.substr(rest.rfind('/') + 1);
            rest.remove_suffix(name.size() + 1);
            bool inFolder = true;
            // Goes from the innermost folder outwards. For "Shows", "Dune", "Season 01" and the
            // file "/r/Shows/Dune/Season 01/a.mp4", `rest` shrinks from "/r/Shows/Dune/Season 01"
            // to "/r/Shows/Dune", "/r/Shows" and "/r". A path with too few folders leaves `rest`
            // empty, which is no match.
            for (auto folder = folders.rbegin(); inFolder && folder != folders.rend(); ++folder) {
                const std::size_t slash = rest.rfind('/');
                inFolder = !rest.empty() && rest.substr(slash + 1) == *folder;
                rest = rest.substr(0, rest.empty() ? 0 : slash);
            }
            if (inFolder) {
                held.emplace(name);
            }
            continue;
        }
        // Relative paths and those with "." or ".." parts are normalised first, so "x/../a.mp4" is
        // compared as "a.mp4".
        std::filesystem::path path = std::filesystem::path(file).lexically_normal();
        std::string name = path.filename().string();
        path = path.parent_path();
        bool inFolder = true;
        for (auto folder = folders.rbegin(); inFolder && folder != folders.rend(); ++folder) {
            // An empty path or a bare root has no file name, so a path with fewer folders than the
            // layout ends here as no match.
            inFolder = path.has_filename() && path.filename() == *folder;
            path = path.parent_path();
        }
        if (inFolder) {
            held.insert(std::move(name));
        }
    }
    if (!held.contains(filename)) {
        return filename;
    }
    for (int number = 2;; ++number) {
        // Numbers the original `filename` each time, so suffixes do not pile up: "Dune.mp4", "Dune
        // (2).mp4", "Dune (3).mp4". The loop ends because `held` is finite and each number gives a
        // new name.
        std::string numbered = numberedFilename(filename, number);
        if (!held.contains(numbered)) {
            return numbered;
        }
    }
}

bool DownloadLocalFileLayout::isStandardAbsoluteText(std::string_view text) noexcept
{
    if (text.empty() || text.front() != '/') {
        return false;
    }
    // The bare root is answered here because the loop below would find an empty part in it and
    // refuse it.
    if (text.size() == 1) {
        return true;
    }
    std::size_t start = 1;
    // `<=` gives a text ending in "/" one more round: for "/a/" `start` reaches 3, the size, and
    // the empty part found there refuses the text. For "/a" `start` becomes 3 against a size of 2
    // and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string DownloadLocalFileLayout::numberedFilename(std::string_view name, int number)
{
    const std::optional<std::string_view> extension = extensionOf(name);
    // The tail is set aside in full before the stem is cut: " (2).mp4" takes 8 bytes and leaves
    // 247 for the stem.
    const std::string tail = " (" + std::to_string(number) + ")" + (extension ? "." + std::string(*extension) : std::string());
    if (tail.size() >= maximumNameBytes) {
        return std::string(utf8Prefix(name, maximumNameBytes - std::min(maximumNameBytes, tail.size()))) + tail;
    }
    return std::string(utf8Prefix(stemOf(name), maximumNameBytes - tail.size())) + tail;
}

std::optional<std::string> DownloadLocalFileLayout::trimmedNonEmpty(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(*text);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

std::string DownloadLocalFileLayout::safePathComponent(std::string_view text)
{
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(text);
    // The replacements are ASCII for ASCII, so cutting first gives the same name.
    std::string result = replacingUnsafeCharacters(utf8Prefix(trimmed.empty() ? "Unknown" : trimmed, maximumNameBytes));
    // "." and ".." hold no character that gets replaced, so they need their own test; as folders
    // they would mean the folder itself or its parent.
    return result == "." || result == ".." ? "Unknown" : result;
}

// Sets no length limit, unlike `safePathComponent`. `fittingFilename` does that at the end of
// `destinationFilename`, where the id and the extension can be kept.
std::string DownloadLocalFileLayout::safeFilename(std::string_view text)
{
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(text);
    std::string result = replacingUnsafeCharacters(trimmed.empty() ? "download.mp4" : trimmed);
    return result == "." || result == ".." ? "download.mp4" : result;
}

std::string DownloadLocalFileLayout::filenameWithDefaultExtension(std::string name)
{
    if (!extensionOf(name)) {
        name += ".mp4";
    }
    return name;
}

std::string DownloadLocalFileLayout::filenameWithTMDBID(std::string name, std::optional<std::int64_t> tmdbID)
{
    if (!tmdbID) {
        return name;
    }
    const std::string id = std::to_string(*tmdbID);
    const std::optional<std::string_view> extension = extensionOf(name);
    const std::string_view stem = trimmingWhitespaceAndNewlines(stemOf(name));
    // Keeps the id from being added twice: "Dune - 438631.mp4" stays as it is, while "Dune.mp4"
    // becomes "Dune - 438631.mp4". The form with a space also covers " - <id>".
    if (stem == id || endsWith(stem, " " + id) || endsWith(stem, "-" + id)) {
        return name;
    }
    std::string result = std::string(stem) + " - " + id;
    if (extension) {
        result += '.';
        result += *extension;
    }
    return result;
}

std::string DownloadLocalFileLayout::destinationFilename(const MediaDownload& download)
{
    const std::optional<std::int64_t> tmdbID = download.metadata ? download.metadata->tmdbID : std::nullopt;
    // A file name in the record wins even when it is blank, which gives "download.mp4" and not the
    // title. The title, or the record's id without metadata, serves when there is no file name at
    // all.
    std::string safe = download.filename
        ? safeFilename(*download.filename)
        : safeFilename((download.metadata ? download.metadata->title : download.id) + ".mp4");
    return fittingFilename(filenameWithTMDBID(filenameWithDefaultExtension(std::move(safe)), tmdbID), tmdbID);
}

std::string DownloadLocalFileLayout::showName(const MediaDownload& download)
{
    if (download.metadata && download.metadata->showTitle) {
        // The rule trims the title itself.
        if (const std::string_view title = trimmingWhitespaceAndNewlines(*download.metadata->showTitle); !title.empty()) {
            return safePathComponent(title);
        }
    }
    return legacyShowName(download);
}

// Tries the metadata title, then the show part of the file name. `showName` falls back to this
// too, so a change here moves current folders as well as the older ones.
std::string DownloadLocalFileLayout::legacyShowName(const MediaDownload& download)
{
    if (download.metadata) {
        if (const std::optional<std::string> title = trimmedNonEmpty(download.metadata->title)) {
            return safePathComponent(*title);
        }
    }
    if (const std::optional<std::string> name = showNameFromFilename(download.filename)) {
        return safePathComponent(*name);
    }
    return "Unknown Show";
}

std::optional<std::string> DownloadLocalFileLayout::showNameFromFilename(const std::optional<std::string>& filename)
{
    const std::optional<std::string> name = trimmedNonEmpty(filename);
    if (!name) {
        return std::nullopt;
    }
    const std::string stem(stemOf(*name));
    // Lower-casing ASCII letters keeps the byte count, so the offset found is valid in `stem`,
    // whose own letter case is kept. "Dune Saga - S01E02.mkv" gives "Dune Saga".
    const std::size_t separator = VantrelNetwork::Text::asciiLowercased(stem).find(" - s");
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    return trimmedNonEmpty(stem.substr(0, separator));
}

std::optional<std::int64_t> DownloadLocalFileLayout::seasonNumberFromFilename(const std::optional<std::string>& filename)
{
    if (!filename) {
        return std::nullopt;
    }
    const auto groups = TextPatterns::firstMatch(*filename, episodeTokenPattern);
    if (!groups || groups->size() < 2 || !(*groups)[1]) {
        return std::nullopt;
    }
    return decimalValue(*(*groups)[1]);
}

std::string DownloadLocalFileLayout::seasonDirectoryName(const MediaDownload& download)
{
    const std::optional<std::int64_t> season = seasonNumber(download);
    return season ? formattedSeasonDirectoryName(*season) : "Unknown Season";
}

std::string DownloadLocalFileLayout::formattedSeasonDirectoryName(std::int64_t seasonNumber)
{
    char text[32];
    // The width is a minimum: 3 gives "Season 03" and 100 gives "Season 100". The longest 64-bit
    // value needs 28 bytes with its terminator, so `text` holds it.
    std::snprintf(text, sizeof text, "Season %02lld", static_cast<long long>(seasonNumber));
    return text;
}

// Season 3 gives "3" here and "Season 03" in the current layout.
std::string DownloadLocalFileLayout::legacySeasonDirectoryName(const MediaDownload& download)
{
    const std::optional<std::int64_t> season = seasonNumber(download);
    return season ? std::to_string(*season) : "Unknown Season";
}

DownloadLocalFileLayout DownloadLocalFileLayout::layout(const MediaDownload& download)
{
    DownloadLocalFileLayout result;
    result.filename = destinationFilename(download);
    // Replaces the whole list, so it has to come before the "Shows" folders are appended.
    if (download.ownerID) {
        result.directoryComponents = {"Accounts", lowercasedUUID(*download.ownerID)};
    }
    if (isEpisodeOrSeason(download)) {
        result.directoryComponents.push_back("Shows");
        result.directoryComponents.push_back(showName(download));
        result.directoryComponents.push_back(seasonDirectoryName(download));
    }
    return result;
}

std::string DownloadLocalFileLayout::destinationPath(const MediaDownload& download, const std::filesystem::path& root)
{
    const DownloadLocalFileLayout place = layout(download);
    // Joined as "/" joins paths: no separator after an empty root or one ending in "/"; no
    // safe name starts with "/".
    std::string path = root.native();
    const auto append = [&path](std::string_view name) {
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += name;
    };
    for (const std::string& component : place.directoryComponents) {
        if (isSafePathComponentAlready(component)) {
            append(component);
        } else {
            append(safePathComponent(component));
        }
    }
    // `destinationFilename` has already applied the name rules and the length limit, so the file
    // name is joined as it is.
    append(place.filename);
    return path;
}

std::filesystem::path DownloadLocalFileLayout::destinationURL(const MediaDownload& download,
                                                              const std::filesystem::path& root)
{
    return std::filesystem::path(destinationPath(download, root));
}

std::filesystem::path DownloadLocalFileLayout::artworkDirectoryURL(const MediaDownload& download,
                                                                   const std::filesystem::path& root)
{
    // Built from the finished file name, so "Dune - 438631.mp4" has its artwork in "Artwork/Dune -
    // 438631". A change to file naming therefore moves the artwork folder too. The record's id
    // stands in for a blank stem.
    const std::string filename = destinationURL(download, root).filename().string();
    const std::string stem = trimmedNonEmpty(std::string(stemOf(filename))).value_or(download.id);
    std::filesystem::path base = root;
    if (download.ownerID) {
        base = base / "Accounts" / lowercasedUUID(*download.ownerID);
    }
    return base / "Artwork" / safePathComponent(stem);
}

std::vector<std::filesystem::path> DownloadLocalFileLayout::legacyDestinationURLs(const MediaDownload& download,
                                                                                  const std::filesystem::path& root)
{
    // The older name is the record's own file name without an added extension or TMDB id: "clip"
    // stays "clip". Without one, the current name is used.
    const std::string legacyFilename = safeFilename(download.filename ? *download.filename : destinationFilename(download));
    std::vector<std::filesystem::path> urls;
    if (isEpisodeOrSeason(download)) {
        const std::string seasonFolder = safePathComponent(legacySeasonDirectoryName(download));
        const std::string legacyShow = legacyShowName(download);
        const std::string currentShow = showName(download);
        // The legacy show name is tried first. The second round stops when both names are equal,
        // so the same path is not listed twice.
        for (const std::string* name : {&legacyShow, &currentShow}) {
            if (name == &currentShow && currentShow == legacyShow) {
                break;
            }
            urls.push_back(root / "Shows" / safePathComponent(*name) / seasonFolder / legacyFilename);
        }
    }
    // An owned record may also lie where the current layout puts a record without owner. The owner
    // is removed from a copy, so the caller's record keeps it.
    if (download.ownerID) {
        MediaDownload withoutOwner = download;
        withoutOwner.ownerID.reset();
        urls.push_back(destinationURL(withoutOwner, root));
    }
    // Each identifier present gives two places, the job id's before the record id's.
    for (const std::optional<std::string>& identifier : {download.jobID, std::optional<std::string>(download.id)}) {
        if (!identifier || identifier->empty()) {
            continue;
        }
        const std::string folder = safePathComponent(*identifier);
        urls.push_back(root / folder / legacyFilename);
        urls.push_back(root / "Vantrel" / "Downloads" / folder / legacyFilename);
    }
    return urls;
}

} // namespace Vantrel
