// The downloads list's presentation: sections with episode groups, row texts, the retry rule,
// the one-line diagnostic summary and the play request of a download. Pure functions of the
// records, except the summary's file check.

#include "client/presentation/downloads/DownloadsViewModel.h"

#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "client/presentation/downloads/DownloadsTextFormat.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>

namespace Vantrel {

namespace {

// Turns download records into what the list shows: sections that bundle episodes, row texts, and
// the request that plays a file. Grouping takes two passes: the first gives each episode a group
// id and collects member indexes, the second walks the records in their given order and emits a
// group where its first member stands. Sections refer to the caller's records instead of copying
// them. Names fall back from metadata to the file name to a fixed word, so a record with little
// data still gets a text.
std::optional<std::string> nonEmptyTrimmedText(std::string_view text)
{
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(text);
    // The text is copied into a string because the trimmed view points into the argument's
    // storage.
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

/// The show's name as a file name such as "Some Show - S01E02.mkv" spells it.
std::optional<std::string> showTitleFromFilename(const std::optional<std::string>& filename)
{
    if (!filename) {
        return std::nullopt;
    }
    std::string_view name = TextPatterns::trimmingWhitespace(*filename);
    if (name.empty()) {
        return std::nullopt;
    }
    // Only a dot after the first character of the last path component starts an extension. In
    // "shows.v2/Pilot" the component starts at 9 and the dot is at 5, so nothing is cut; a leading
    // dot is kept too.
    const std::size_t componentStart = name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1;
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string_view::npos && dot > componentStart) {
        name = name.substr(0, dot);
    }
    // The first " - " followed by an S of either case ends the show's name. "Some Show -
    // S01E02.mkv" has lost its extension by now, matches at 9 and gives "Some Show". Writing the
    // bound as at + 4 keeps name[at + 3] in range and avoids unsigned underflow for names shorter
    // than four characters.
    for (std::size_t at = 0; at + 4 <= name.size(); ++at) {
        if (name.compare(at, 3, " - ") == 0 && (name[at + 3] == 'S' || name[at + 3] == 's')) {
            return nonEmptyTrimmedText(name.substr(0, at));
        }
    }
    return std::nullopt;
}

/// The show's title: the metadata's show title or title, else from the file name, else
/// "Download".
std::string downloadShowTitle(const MediaDownload& download)
{
    if (download.metadata) {
        // A show title made only of whitespace counts as missing, so the next source is tried.
        if (download.metadata->showTitle) {
            if (std::optional<std::string> title = nonEmptyTrimmedText(*download.metadata->showTitle)) {
                return *title;
            }
        }
        if (std::optional<std::string> title = nonEmptyTrimmedText(download.metadata->title)) {
            return *title;
        }
    }
    if (std::optional<std::string> title = showTitleFromFilename(download.filename)) {
        return *title;
    }
    return LocalizedText::resolved("Download");
}

/// The group an episode belongs to, by show and season; none for movies and season records.
/// The id alone decides the group: its title comes from the member that places it in the list,
/// so records whose titles resolve differently still share one group.
std::optional<std::string> episodeGroupID(const MediaDownload& download)
{
    if (download.asset.type != MediaDownloadAssetType::episode) {
        return std::nullopt;
    }
    // An id is preferred to a title because it does not depend on spelling, and the metadata's id
    // wins over the asset's. Without either, the lower-cased title puts "Some Show" and "some
    // show" in the same group.
    std::string show;
    if (download.metadata && download.metadata->showID) {
        show = boost::uuids::to_string(*download.metadata->showID);
    } else if (download.asset.showID) {
        show = boost::uuids::to_string(*download.asset.showID);
    } else {
        show = TextPatterns::lowercased(downloadShowTitle(download));
    }
    // The season is taken from the metadata alone, so an episode without metadata goes to its
    // show's "unknown" group. Title "Some Show" with season 2 and no show id gives "episodes:some
    // show:2".
    const std::optional<std::int64_t> season = download.metadata ? download.metadata->seasonNumber : std::nullopt;
    return "episodes:" + show + ":" + (season ? std::to_string(*season) : std::string("unknown"));
}

std::int64_t episodeOrderNumber(const MediaDownload& download)
{
    // The largest value stands for a missing number, which sorts such episodes last and makes them
    // equal to one another, so their update times decide.
    return download.metadata && download.metadata->episodeNumber ? *download.metadata->episodeNumber
                                                                 : std::numeric_limits<std::int64_t>::max();
}

/// By episode number, unnumbered last; equal numbers newest first.
bool areEpisodesOrderedBefore(const MediaDownload& a, const MediaDownload& b)
{
    const std::int64_t left = episodeOrderNumber(a);
    const std::int64_t right = episodeOrderNumber(b);
    if (left == right) {
        return a.updatedAt > b.updatedAt;
    }
    return left < right;
}

// The season is added only when the placing record knows it, as in "Some Show - Season 2". The
// caller passes the member that comes first in the list, which need not be the lowest episode.
std::string episodeGroupTitle(const MediaDownload& placing)
{
    const std::string show = downloadShowTitle(placing);
    const std::optional<std::int64_t> season = placing.metadata ? placing.metadata->seasonNumber : std::nullopt;
    if (!season) {
        return show;
    }
    return show + " - " + DownloadsTextFormat::filled("Season %d", {*season});
}

} // namespace

std::string DownloadsDisplaySection::id() const
{
    if (const MediaDownload* download = asDownload()) {
        return "download:" + download->id;
    }
    // The variant has just two alternatives, so what is not a download is a group. Group ids begin
    // with "episodes:", which keeps them apart from the "download:" ids.
    return asEpisodeGroup()->id;
}

std::vector<DownloadsDisplaySection> DownloadsViewModel::displaySections(std::span<const MediaDownload> downloads)
{
    // Each download's group, as an index into `groupMembers`.
    constexpr std::size_t noGroup = std::numeric_limits<std::size_t>::max();
    // Records that belong to no group keep the marker, the largest index value, which no real
    // group index reaches.
    std::vector<std::size_t> groupOf(downloads.size(), noGroup);
    std::vector<std::string> groupIDs;
    std::vector<std::vector<std::size_t>> groupMembers;
    std::unordered_map<std::string, std::size_t> groupIndexByID;
    for (std::size_t index = 0; index < downloads.size(); ++index) {
        std::optional<std::string> id = episodeGroupID(downloads[index]);
        if (!id) {
            continue;
        }
        // The next free index is stored only if the id is new; otherwise the existing entry is
        // returned. The map copies the id as its key, which is why the string can still be moved
        // into the list of ids below.
        const auto [found, inserted] = groupIndexByID.try_emplace(*id, groupMembers.size());
        // Both vectors grow together, so one group index is valid in each and matches the value
        // just stored in the map.
        if (inserted) {
            groupIDs.push_back(std::move(*id));
            groupMembers.emplace_back();
        }
        groupOf[index] = found->second;
        groupMembers[found->second].push_back(index);
    }
    std::vector<DisplaySection> sections;
    // This is the exact number of sections: one for each ungrouped record plus one for each group.
    // Two movies and three episodes from two seasons give 2 + 2 = 4.
    sections.reserve(static_cast<std::size_t>(std::count(groupOf.begin(), groupOf.end(), noGroup)) +
                     groupMembers.size());
    std::vector<bool> placed(groupMembers.size(), false);
    // Walking the records in list order places each group at its first member. Episode 2, a movie
    // and episode 1 of the same season become the group with episodes 1 and 2, then the movie.
    for (std::size_t index = 0; index < downloads.size(); ++index) {
        const std::size_t group = groupOf[index];
        if (group == noGroup) {
            sections.push_back(DisplaySection{std::cref(downloads[index])});
            continue;
        }
        // Later members are already inside the section made for the first one.
        if (placed[group]) {
            continue;
        }
        placed[group] = true;
        std::vector<std::size_t>& members = groupMembers[group];
        // The sort is stable, so episodes with equal numbers and equal update times keep their
        // list order.
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return areEpisodesOrderedBefore(downloads[a], downloads[b]);
        });
        // Moving the id out is possible because a group is built once and its entry is not read
        // again. The title comes from the record at the current index, whatever the sort put
        // first.
        EpisodeDownloadGroup section{std::move(groupIDs[group]), episodeGroupTitle(downloads[index]), {}};
        section.downloads.reserve(members.size());
        for (const std::size_t member : members) {
            section.downloads.push_back(std::cref(downloads[member]));
        }
        sections.push_back(DisplaySection{std::move(section)});
    }
    return sections;
}

std::string DownloadsViewModel::title(const MediaDownload& download)
{
    // The presence of metadata decides, not its content: its title is returned untrimmed and the
    // file name is then not consulted.
    if (download.metadata) {
        return download.metadata->title;
    }
    if (download.filename) {
        return *download.filename;
    }
    return LocalizedText::resolved("Download");
}

std::string DownloadsViewModel::rowTitle(const MediaDownload& download)
{
    // Both the episode type and a number are needed; an episode without a number is shown by its
    // plain title.
    if (download.asset.type == MediaDownloadAssetType::episode && download.metadata &&
        download.metadata->episodeNumber) {
        const OfflineMediaMetadata& metadata = *download.metadata;
        // The metadata's title replaces an episode title only when that is absent. A present but
        // blank one does not fall back, and the row reads just "Episode 5".
        const std::string_view text =
            TextPatterns::trimmingWhitespace(metadata.episodeTitle ? *metadata.episodeTitle : metadata.title);
        if (text.empty()) {
            return DownloadsTextFormat::filled("Episode %d", {*metadata.episodeNumber});
        }
        return DownloadsTextFormat::filled("Episode %d \u00B7 %@", {*metadata.episodeNumber, text});
    }
    return title(download);
}

std::string DownloadsViewModel::subtitle(const MediaDownload& download)
{
    // Only parts that exist are collected, so a missing one leaves no stray separator. Year 2020,
    // season 1, episode 2, video label "1080p" and two audio labels give "2020 - S01E02 - 1080p -
    // English, French".
    std::vector<std::string> parts;
    if (download.metadata) {
        const OfflineMediaMetadata& metadata = *download.metadata;
        if (metadata.year) {
            parts.push_back(std::to_string(*metadata.year));
        }
        if (metadata.seasonNumber && metadata.episodeNumber) {
            parts.push_back(DownloadsTextFormat::filled("S%02dE%02d", {*metadata.seasonNumber, *metadata.episodeNumber}));
        }
        if (metadata.videoLabel && !metadata.videoLabel->empty()) {
            parts.push_back(*metadata.videoLabel);
        }
        // The audio labels form a single part with commas inside it, which sets them off from the
        // dashes between parts.
        std::string audio;
        for (const std::string& label : metadata.audioLabels) {
            if (!label.empty()) {
                audio += (audio.empty() ? "" : ", ") + label;
            }
        }
        if (!audio.empty()) {
            parts.push_back(std::move(audio));
        }
    }
    // Reached without metadata, or when the metadata holds nothing to show.
    if (parts.empty()) {
        return DownloadStatePresentation::stateText(download);
    }
    std::string text = std::move(parts.front());
    for (std::size_t index = 1; index < parts.size(); ++index) {
        text += " - " + parts[index];
    }
    return text;
}

bool DownloadsViewModel::canRetry(const MediaDownload& download)
{
    // A missing stage compares unequal to ready, so a failure with no known stage offers no retry,
    // nor does one without a download URL.
    return download.state == MediaDownloadState::failed && download.stage == DownloadJobStage::ready &&
        download.downloadURL.has_value();
}

std::string DownloadsViewModel::diagnosticSummary(const MediaDownload& download)
{
    // With an error code, the existence check reports a file system error instead of throwing, and
    // such a file counts as not existing.
    std::error_code ignored;
    const bool localExists = download.localFilePath && !download.localFilePath->empty() &&
        std::filesystem::exists(std::filesystem::path(*download.localFilePath), ignored);
    // An empty path still reads localPathSet=true, but localExists=false, so the two fields
    // together tell a missing path from an unusable one.
    return "id=" + RemoteDownloadsRepository::diagnosticText(download.id) +
        " state=" + std::string(rawValue(download.state)) +
        " stage=" + (download.stage ? std::string(rawValue(*download.stage)) : std::string("-")) +
        " progress=" +
        (download.progress ? RemoteDownloadsRepository::diagnosticNumber(*download.progress) : std::string("-")) +
        " hasURL=" + (download.downloadURL ? "true" : "false") +
        " localPathSet=" + (download.localFilePath ? "true" : "false") +
        " localExists=" + (localExists ? "true" : "false") +
        " fileSize=" + (download.fileSize ? std::to_string(*download.fileSize) : std::string("-"));
}

std::string DownloadsViewModel::diagnosticSummaries(std::span<const MediaDownload> downloads)
{
    std::string text;
    // The count is capped by the list's size because asking a span for more elements than it has
    // is undefined: 3 records give 3 summaries, 20 give 8.
    for (const MediaDownload& download : downloads.first(std::min<std::size_t>(downloads.size(), 8))) {
        text += (text.empty() ? "" : " | ") + diagnosticSummary(download);
    }
    return text;
}

std::optional<DownloadsPlaybackRequest> DownloadsViewModel::playbackRequest(const MediaDownload& download)
{
    // This result decides whether the row can be played at all, since canPlay only asks whether a
    // request comes back.
    std::optional<VantrelNetwork::URL> fileURL = download.playableLocalFileURL();
    if (!fileURL) {
        return std::nullopt;
    }
    StreamPlayerContentKind kind = StreamPlayerContentKind::movie;
    // An episode plays as show content and a movie as movie content. A season record gives no
    // request even if it has a file URL.
    switch (download.asset.type) {
    case MediaDownloadAssetType::movie: kind = StreamPlayerContentKind::movie; break;
    case MediaDownloadAssetType::episode: kind = StreamPlayerContentKind::show; break;
    case MediaDownloadAssetType::season: return std::nullopt;
    }
    return PlaybackRequest{download.id, title(download), "download:" + download.id, kind, std::move(*fileURL)};
}

} // namespace Vantrel
