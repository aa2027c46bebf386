// The show page's downloads: the show's rows of the local downloads catalog, the episode and
// season flows with their selection sheet, the season state rule and the catalog polling while
// the page is visible. The page never asks the server how a job is doing; the downloads engine
// rewrites the catalog and the page reads it again.

#include "client/presentation/detail/ShowDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/reporting/ErrorReporting.h"
#include "client/support/RandomUUID.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCase.h"

#include <algorithm>
#include <set>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// Turns an English source string into the user's language. The English text is itself the lookup
// key, so changing the wording at a call site also changes which translation is looked up.
std::string showDownloadText(const char* english)
{
    return LocalizedText::resolved(Architecture::LocalizedStringResource(english));
}

/// "Sign in again to update downloads." for an authentication failure, else the description.
std::string showDownloadFailureText(const AppError& error)
{
    return isAuthenticationFailure(error) ? showDownloadText("Sign in again to update downloads.")
                                          : error.description();
}

/// The localized format with "%@" filled with `text` and each "%d" or "%02d" with the next number.
std::string showDownloadFormatted(const char* format, const std::string& text, std::initializer_list<std::int64_t> numbers)
{
    // Localizing comes before filling because the placeholders have to be found in the translated
    // format. "%@ - S%02dE%02d" with "Title" and the numbers 1 and 12 gives "Title - S01E12" when
    // the translation keeps the pattern.
    const std::string resolved = showDownloadText(format);
    std::string filled;
    auto number = numbers.begin();
    // The loop has no step of its own: each branch moves `at` past what it consumed. Filled-in
    // text goes straight to `filled` and is not scanned again, so a title that contains "%d" comes
    // through unchanged.
    for (std::size_t at = 0; at < resolved.size();) {
        if (resolved.compare(at, 2, "%@") == 0) {
            filled += text;
            // Numbers are taken in the order their placeholders appear in the translated text.
            // Once they run out, further number placeholders fall to the last branch and are
            // copied as plain characters.
            at += 2;
        } else if (resolved.compare(at, 2, "%d") == 0 && number != numbers.end()) {
            filled += std::to_string(*number++);
            at += 2;
        } else if (resolved.compare(at, 4, "%02d") == 0 && number != numbers.end()) {
            const std::string digits = std::to_string(*number++);
            // Pads to two digits but does not cut: 7 becomes "07" and 100 stays "100".
            filled += (digits.size() < 2 ? "0" : "") + digits;
            at += 4;
        } else {
            filled += resolved[at++];
        }
    }
    return filled;
}

// Seasons and episodes share one active request value. Episodes store their UUID text there, so
// the prefix keeps a season apart from them: season 2 gives "season-2".
std::string seasonRequestID(std::int64_t seasonNumber)
{
    return "season-" + std::to_string(seasonNumber);
}

std::string sortedKeysJoined(const std::map<std::string, ShowDetailViewModel::DownloadPollingContext>& map)
{
    // A map's keys come in ascending order already.
    std::string joined;
    for (const auto& [key, context] : map) {
        // The comma goes in front of every key but the first, so keys "a7" and "b2" give "a7,b2"
        // and an empty map gives an empty string.
        joined += (joined.empty() ? "" : ",") + key;
    }
    return joined;
}

} // namespace

// The season rule.

std::vector<ShowEpisodePublic> ShowDetailViewModel::loadedSeasonEpisodes(std::int64_t seasonNumber) const
{
    // Holds its own reference to the show while the episodes are copied out. A page whose show has
    // not loaded yields an empty list, which callers treat like a season without episodes.
    const std::shared_ptr<const Show> shown = *show;
    if (!shown) {
        return {};
    }
    std::vector<ShowEpisodePublic> episodes = orderedEpisodes(*shown);
    std::erase_if(episodes, [seasonNumber](const ShowEpisodePublic& episode) { return episode.seasonNumber != seasonNumber; });
    return episodes;
}

// Narrows the loaded season to episodes that have an ID. Callers may therefore dereference
// `episode.id` without checking it; loadedSeasonEpisodes gives no such guarantee.
std::vector<ShowEpisodePublic> ShowDetailViewModel::seasonDownloadEpisodes(std::int64_t seasonNumber) const
{
    std::vector<ShowEpisodePublic> episodes = loadedSeasonEpisodes(seasonNumber);
    std::erase_if(episodes, [](const ShowEpisodePublic& episode) { return !episode.id; });
    return episodes;
}

// Folds the episode states into one season state by trying the rules from top to bottom, so their
// order is the priority. Downloaded, failed and queued together give failed, because the failure
// test comes before the one for work in progress. `stored` matters only when no rule matches or
// there are no states at all.
MediaDownloadState ShowDetailViewModel::aggregateSeasonDownloadState(const std::vector<MediaDownloadState>& states,
                                                                     std::optional<MediaDownloadState> stored)
{
    using S = MediaDownloadState;
    const S fallback = stored.value_or(S::notDownloaded);
    // An empty list has to leave here: std::all_of is true for an empty range, so the first rule
    // below would otherwise report downloaded.
    if (states.empty()) {
        return fallback;
    }
    const auto all = [&](auto predicate) { return std::all_of(states.begin(), states.end(), predicate); };
    const auto any = [&](std::initializer_list<S> wanted) {
        return std::any_of(states.begin(), states.end(), [&](S state) {
            return std::find(wanted.begin(), wanted.end(), state) != wanted.end();
        });
    };
    // Must come before the next rule, which also accepts downloaded episodes and would report a
    // finished season as merely ready.
    if (all([](S state) { return state == S::downloaded; })) {
        return S::downloaded;
    }
    // One ready episode among downloaded ones is enough for readyToDownload, as some files have
    // yet to be fetched.
    if (all([](S state) { return state == S::readyToDownload || state == S::downloaded; })) {
        return S::readyToDownload;
    }
    if (any({S::failed})) {
        return S::failed;
    }
    // Three early stages collapse into preparing, so a season with one queued episode and nine
    // downloaded ones shows as preparing.
    if (any({S::queued, S::preparing, S::selecting})) {
        return S::preparing;
    }
    if (any({S::cancelled})) {
        return S::cancelled;
    }
    if (any({S::expired})) {
        return S::expired;
    }
    // A season whose files are on their way is downloading; the stored entry would show it as
    // not downloaded after a load and offer a second season job meanwhile.
    if (any({S::downloading})) {
        return S::downloading;
    }
    // Reached by mixes that no rule names, such as downloaded next to notDownloaded. The season's
    // stored entry then decides, or notDownloaded if there is none.
    return fallback;
}

// Gathers the inputs for the rule above from the page's current maps. Callers write the result
// back into seasonDownloadStates, so the value stored now is the fallback for the next call;
// update the episode states first.
MediaDownloadState ShowDetailViewModel::aggregateSeasonDownloadState(std::int64_t seasonNumber) const
{
    std::vector<MediaDownloadState> states;
    for (const ShowEpisodePublic& episode : seasonDownloadEpisodes(seasonNumber)) {
        // An episode without an entry adds nothing to the list, rather than counting as
        // notDownloaded. The rule therefore judges only the episodes whose state is known.
        if (const auto found = episodeDownloadStates->find(*episode.id); found != episodeDownloadStates->end()) {
            states.push_back(found->second);
        }
    }
    const auto stored = seasonDownloadStates->find(seasonNumber);
    return aggregateSeasonDownloadState(
        states, stored != seasonDownloadStates->end() ? std::optional(stored->second) : std::nullopt);
}

// Applying and tracking rows.

void ShowDetailViewModel::applyDownload(const MediaDownload& download, const DownloadPollingContext& context)
{
    // Row, state and file URL of an episode are written together so the three maps describe the
    // same download. The URL is passed even when it is empty, so a row without a playable file
    // does not keep the address of an earlier one.
    const auto applyEpisode = [&](const boost::uuids::uuid& episodeID) {
        setEntryInPlace(episodeDownloads, episodeID, std::optional<MediaDownload>(download));
        setEntryInPlace(episodeDownloadStates, episodeID, std::optional<MediaDownloadState>(download.state));
        setEntryInPlace(episodeDownloadedFileURLs, episodeID, download.playableLocalFileURL());
    };
    // The context says which entries the row belongs to: the episode alone, the season alone, or
    // an episode together with its season's combined state.
    if (const auto* episode = std::get_if<EpisodePollingTarget>(&context)) {
        applyEpisode(episode->episodeID);
    } else if (const auto* season = std::get_if<SeasonPollingTarget>(&context)) {
        setEntryInPlace(seasonDownloads, season->seasonNumber, std::optional<MediaDownload>(download));
        setEntryInPlace(seasonDownloadStates, season->seasonNumber, std::optional<MediaDownloadState>(download.state));
    } else if (const auto* seasonEpisode = std::get_if<SeasonEpisodePollingTarget>(&context)) {
        // The episode goes first because the season state on the next step is computed from
        // episodeDownloadStates. In the other order the season would lag one update behind.
        applyEpisode(seasonEpisode->episodeID);
        setEntryInPlace(seasonDownloadStates, seasonEpisode->seasonNumber,
                        std::optional<MediaDownloadState>(aggregateSeasonDownloadState(seasonEpisode->seasonNumber)));
    }
    trackDownload(download, context);
}

// Keeps the two maps that decide whether polling goes on. Remote jobs are keyed by job ID and
// local file transfers by download ID, and a row can be in both, in one or in neither. A row seen
// again replaces its context, so it is never counted twice.
void ShowDetailViewModel::trackDownload(const MediaDownload& download, const DownloadPollingContext& context)
{
    // A row without a job ID has no key for the remote map, so only the transfer check below
    // applies to it.
    if (download.jobID) {
        if (requiresRemoteRefresh(download.state)) {
            activeDownloadJobs_.insert_or_assign(*download.jobID, context);
        } else {
            // Once the state no longer needs refreshing the job is dropped. Left in the map, it
            // would keep isDownloadPollingWanted true for as long as the page is visible.
            removeActiveDownloadJob(*download.jobID);
        }
    }
    if (DownloadsUseCase::isPendingFileTransferReconciliationCandidate(download)) {
        activeLocalTransferDownloads_.insert_or_assign(download.id, context);
    } else {
        activeLocalTransferDownloads_.erase(download.id);
    }
}

void ShowDetailViewModel::removeActiveDownloadJob(const std::string& jobID)
{
    activeDownloadJobs_.erase(jobID);
}

// Reading the catalog.

Task<std::optional<MediaDownload>> ShowDetailViewModel::reusableDownload(MediaDownloadAsset asset)
{
    // Reads the catalog afresh instead of using the page's maps, which may be older than a
    // download started elsewhere. A failed read is not caught here, so each caller handles the
    // exception.
    const std::vector<MediaDownload> rows = co_await downloadsUseCase_()->downloads();
    std::optional<MediaDownload> preferred = preferredDownload(rows, asset);
    // A preferred row alone is not enough: its state must also rule out a new job. Otherwise the
    // result is empty and the caller goes on to start one.
    if (preferred && preventsNewDownloadJob(preferred->state)) {
        co_return preferred;
    }
    co_return std::nullopt;
}

// Rebuilds the page's download state from one catalog read: rows are sorted into local maps,
// published together, and then the season states are derived. Nothing suspends after the read, so
// the clearing and refilling of the tracking maps is one uninterrupted step.
Task<void> ShowDetailViewModel::loadDownloadStates()
{
    std::vector<MediaDownload> rows;
    try {
        rows = co_await downloadsUseCase_()->downloads();
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed fetching show download states: " + description; });
        // Leaves before anything is cleared, so after a failed read the page keeps its previous
        // rows and its tracked jobs.
        co_return;
    }
    std::map<boost::uuids::uuid, MediaDownload> episodeRows;
    std::map<std::int64_t, MediaDownload> seasonRows;
    std::map<boost::uuids::uuid, MediaDownloadState> episodeStates;
    std::map<std::int64_t, MediaDownloadState> seasonStates;
    std::map<boost::uuids::uuid, VantrelNetwork::URL> fileURLs;
    // Points into `candidates`, which is const and lives until the function returns. The pointer
    // is still read after the row maps have been moved away.
    const MediaDownload* latestFailure = nullptr;
    // Cleared because the loop only adds or updates jobs it meets. A job whose row has left the
    // catalog would otherwise stay active and keep the polling going.
    activeDownloadJobs_.clear();
    activeLocalTransferDownloads_.clear();
    // Reduces the catalog to the preferred rows by asset before they are sorted into the maps, so
    // the page shows the same choice that reusableDownload makes for a single asset.
    const std::vector<MediaDownload> candidates = preferredDownloadsByAsset(rows);
    for (const MediaDownload& row : candidates) {
        const MediaDownloadAsset& asset = row.asset;
        if (asset.showID != showID_) {
            continue;
        }
        // Of the failed rows with a message, the one updated last wins, and on equal times the
        // first one met stays. Failures without text are passed over, as they would leave nothing
        // to show.
        if (row.state == MediaDownloadState::failed && row.lastErrorMessage && !row.lastErrorMessage->empty() &&
            (!latestFailure || latestFailure->updatedAt < row.updatedAt)) {
            latestFailure = &row;
        }
        if (asset.type == MediaDownloadAssetType::season && asset.seasonNumber) {
            seasonRows.insert_or_assign(*asset.seasonNumber, row);
            seasonStates.insert_or_assign(*asset.seasonNumber, row.state);
            trackDownload(row, SeasonPollingTarget{*asset.seasonNumber});
        } else if (asset.type == MediaDownloadAssetType::episode && asset.episodeID) {
            const boost::uuids::uuid& episodeID = *asset.episodeID;
            episodeRows.insert_or_assign(episodeID, row);
            episodeStates.insert_or_assign(episodeID, row.state);
            if (std::optional<VantrelNetwork::URL> file = row.playableLocalFileURL()) {
                fileURLs.insert_or_assign(episodeID, std::move(*file));
            }
            // The season stored with the row is preferred because it is known even before the show
            // has loaded. The loaded episode list is the second source, and if neither knows the
            // season the row is tracked as a lone episode.
            std::optional<std::int64_t> season = row.metadata ? row.metadata->seasonNumber : std::nullopt;
            if (!season) {
                season = loadedSeasonNumber(episodeID);
            }
            if (season) {
                trackDownload(row, SeasonEpisodePollingTarget{*season, episodeID});
            } else {
                trackDownload(row, EpisodePollingTarget{episodeID});
            }
        }
    }
    episodeDownloads.set(std::move(episodeRows));
    seasonDownloads.set(std::move(seasonRows));
    episodeDownloadStates.set(std::move(episodeStates));
    seasonDownloadStates.set(std::move(seasonStates));
    episodeDownloadedFileURLs.set(std::move(fileURLs));
    // Set on every successful read, so a message from an earlier failure disappears once no failed
    // row carries one.
    downloadErrorMessage.set(latestFailure ? latestFailure->lastErrorMessage : std::nullopt);
    std::set<std::int64_t> seasons;
    // Runs after the maps are published because the season rule reads them. Only seasons with at
    // least one downloaded or tracked episode row are recomputed; a season known solely by its own
    // row keeps that row's state. The set makes a season with ten rows count once.
    for (const auto& [episodeID, row] : *episodeDownloads) {
        if (const std::optional<std::int64_t> season = loadedSeasonNumber(episodeID)) {
            seasons.insert(*season);
        }
    }
    for (std::int64_t season : seasons) {
        setEntryInPlace(seasonDownloadStates, season,
                        std::optional<MediaDownloadState>(aggregateSeasonDownloadState(season)));
    }
    updateDownloadPolling();
}

// One episode.

std::string ShowDetailViewModel::episodeDownloadTitle(const boost::uuids::uuid& episodeID) const
{
    // Title for the selection sheet. It falls back in two steps: a generic word while no show is
    // loaded, and the bare show title when the ID matches no episode.
    const std::shared_ptr<const Show> shown = *show;
    if (!shown) {
        return showDownloadText("Episode");
    }
    for (const ShowEpisodePublic& episode : shown->episodes) {
        // An episode without an ID compares unequal to any given ID, so it is skipped without a
        // separate check.
        if (episode.id == episodeID) {
            return showDownloadFormatted("%@ - S%02dE%02d", shown->title, {episode.seasonNumber, episode.episodeNumber});
        }
    }
    return shown->title;
}

// Common end for both ways the episode flow can fail before its sheet appears: the catalog read
// and the options request. The log gets the plain description, while the user gets the sign-in
// advice if authentication was the cause.
void ShowDetailViewModel::handleEpisodeDownloadSelectionError(const std::exception_ptr& error,
                                                              const boost::uuids::uuid& episodeID)
{
    const AppError converted(error);
    const std::string description = converted.description();
    logger_()->error([&] { return "Failed fetching episode download options: " + description; });
    setEntryInPlace(episodeDownloadStates, episodeID, std::optional(MediaDownloadState::failed));
    downloadErrorMessage.set(showDownloadFailureText(converted));
}

Task<void> ShowDetailViewModel::presentEpisodeDownloadSelection(boost::uuids::uuid episodeID)
{
    // Allows one request or sheet at a time for the whole page, seasons included. The request
    // value is set before the first suspension, so a second tap during the catalog read ends here.
    if (*activeDownloadRequestID || *downloadSelectionPresentation) {
        co_return;
    }
    activeDownloadRequestID.set(AccountCoding::uuidText(episodeID));
    downloadErrorMessage.set(std::nullopt);
    const MediaDownloadAsset asset = MediaDownloadAsset::episode(showID_, episodeID);
    std::exception_ptr failure;
    std::optional<MediaDownload> reusable;
    try {
        reusable = co_await reusableDownload(asset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        handleEpisodeDownloadSelectionError(failure, episodeID);
    } else if (reusable) {
        // An existing download makes the sheet pointless: its row is shown at once and polling is
        // brought up to date, since the row may still be in progress.
        applyDownload(*reusable, EpisodePollingTarget{episodeID});
        updateDownloadPolling();
    } else {
        setEntryInPlace(episodeDownloadStates, episodeID, std::optional(MediaDownloadState::selecting));
        co_await ClientErrorOperation::withID(randomUUID(), fetchEpisodeDownloadOptions(asset, episodeID));
    }
    // Reached on success and failure alike, because both awaited steps turn their exceptions into
    // page state. Returning early without this reset would block every later download request on
    // the page.
    activeDownloadRequestID.set(std::nullopt);
}

Task<void> ShowDetailViewModel::fetchEpisodeDownloadOptions(MediaDownloadAsset asset, boost::uuids::uuid episodeID)
{
    std::exception_ptr failure;
    std::optional<DownloadOptionSet> options;
    try {
        options = co_await downloadsUseCase_()->fetchOptions(asset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        handleEpisodeDownloadSelectionError(failure, episodeID);
        co_return;
    }
    // The sheet is set before the selecting mark is taken off, so the episode does not look idle
    // while nothing is on screen yet.
    downloadSelectionPresentation.set(DownloadSelectionPresentation{asset, episodeDownloadTitle(episodeID), *options});
    const auto state = episodeDownloadStates->find(episodeID);
    // The state is checked again because a catalog reload may have replaced it during the request;
    // only the mark set by this flow is removed. The map holds plain states, so an empty optional
    // stands for no entry.
    if (state != episodeDownloadStates->end() && state->second == MediaDownloadState::selecting) {
        setEntryInPlace(episodeDownloadStates, episodeID, std::optional<MediaDownloadState>());
    }
}

Task<void> ShowDetailViewModel::createDownload(DownloadSelectionSubmission submission)
{
    // The submission is taken by value, so this reference stays valid across the awaits below. An
    // asset whose type lacks its matching ID or season number starts nothing.
    const MediaDownloadAsset& asset = submission.asset;
    if (asset.type == MediaDownloadAssetType::episode && asset.episodeID) {
        co_await createEpisodeDownload(*asset.episodeID, std::move(submission.selection));
    } else if (asset.type == MediaDownloadAssetType::season && asset.seasonNumber) {
        co_await createSeasonDownload(*asset.seasonNumber, std::move(submission.selection));
    }
}

Task<void> ShowDetailViewModel::createEpisodeDownload(boost::uuids::uuid episodeID, DownloadSelection selection)
{
    // Checks only for a running request, not for an open sheet: the sheet is normally still up
    // when its selection is submitted, and is closed below.
    if (*activeDownloadRequestID) {
        co_return;
    }
    activeDownloadRequestID.set(AccountCoding::uuidText(episodeID));
    downloadSelectionPresentation.set(std::nullopt);
    downloadErrorMessage.set(std::nullopt);
    setEntryInPlace(episodeDownloadStates, episodeID, std::optional(MediaDownloadState::preparing));
    const MediaDownloadAsset asset = MediaDownloadAsset::episode(showID_, episodeID);
    std::exception_ptr failure;
    try {
        // The catalog is asked again because a download may have appeared while the sheet was
        // open. If so, that row is shown, no job is created and the selection goes unused.
        std::optional<MediaDownload> row = co_await reusableDownload(asset);
        if (!row) {
            const DownloadPreparationJob job =
                co_await downloadsUseCase_()->createEpisodeDownload(showID_, episodeID, std::move(selection));
            // Builds a row from the new job and the current time, so the page can show and track
            // it without another catalog read.
            row.emplace(job, co_await clock_()->now());
        }
        applyDownload(*row, EpisodePollingTarget{episodeID});
        updateDownloadPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const AppError converted(failure);
        const std::string description = converted.description();
        logger_()->error([&] { return "Failed creating episode download: " + description; });
        setEntryInPlace(episodeDownloadStates, episodeID, std::optional(MediaDownloadState::failed));
        downloadErrorMessage.set(showDownloadFailureText(converted));
    }
    activeDownloadRequestID.set(std::nullopt);
}

void ShowDetailViewModel::dismissDownloadSelection()
{
    // A copy, not a reference, because the presentation is cleared next and the asset is still
    // needed afterwards.
    const std::optional<DownloadSelectionPresentation> sheet = *downloadSelectionPresentation;
    if (!sheet) {
        return;
    }
    downloadSelectionPresentation.set(std::nullopt);
    const MediaDownloadAsset& asset = sheet->asset;
    if (asset.type == MediaDownloadAssetType::episode && asset.episodeID) {
        const auto state = episodeDownloadStates->find(*asset.episodeID);
        // Only a leftover selecting mark is removed. Any other state comes from a real download or
        // a failure and must survive closing the sheet.
        if (state != episodeDownloadStates->end() && state->second == MediaDownloadState::selecting) {
            setEntryInPlace(episodeDownloadStates, *asset.episodeID, std::optional<MediaDownloadState>());
        }
    } else if (asset.type == MediaDownloadAssetType::season) {
        // The pending options belong to the sheet just closed. Without them createSeasonDownload
        // refuses to start, so options the user dismissed cannot be submitted later.
        pendingSeasonDownloadSelection_.reset();
        if (asset.seasonNumber) {
            const auto state = seasonDownloadStates->find(*asset.seasonNumber);
            if (state != seasonDownloadStates->end() && state->second == MediaDownloadState::selecting) {
                setEntryInPlace(seasonDownloadStates, *asset.seasonNumber, std::optional<MediaDownloadState>());
            }
        }
    }
}

// Polling: the catalog only, while the page is visible and a job or a file transfer is active.

bool ShowDetailViewModel::isDownloadPollingWanted() const
{
    // Both parts are needed: a hidden page does not poll even with active jobs, and a visible page
    // stops once both tracking maps are empty.
    return isViewVisible_ && (!activeDownloadJobs_.empty() || !activeLocalTransferDownloads_.empty());
}

// Has to be called after the tracking maps change, since the condition handed to the poller reads
// them. The load and create flows each call it as their last step on success.
void ShowDetailViewModel::updateDownloadPolling()
{
    downloadPoller_.follow(*this, DetailDownloadPoller::Members<ShowDetailViewModel>{&ShowDetailViewModel::downloadPoller_,
                                                                                    &ShowDetailViewModel::isDownloadPollingWanted,
                                                                                    &ShowDetailViewModel::pollDownloadJobs});
}

void ShowDetailViewModel::cancelDownloadPolling()
{
    downloadPoller_.cancel();
}

Task<DetailDownloadPoller::Tick> ShowDetailViewModel::pollDownloadJobs()
{
    // Both lists are taken before the reload, which clears and refills the maps, so the log shows
    // what this tick set out to check.
    const std::string jobs = sortedKeysJoined(activeDownloadJobs_);
    const std::string transfers = sortedKeysJoined(activeLocalTransferDownloads_);
    logger_()->info([&] {
        return "OFFDL show_vm_poll_tick activeJobIDs=\"" + jobs + "\" activeLocalTransferIDs=\"" + transfers + "\"";
    });
    // Copies of the rows, needed because the reload replaces the maps. Comparing afterwards tells
    // whether anything changed; a failed catalog read leaves them equal and so reports no change.
    const auto episodesBefore = *episodeDownloads;
    const auto seasonsBefore = *seasonDownloads;
    co_await loadDownloadStates();
    co_return DetailDownloadPoller::Tick{*episodeDownloads != episodesBefore || *seasonDownloads != seasonsBefore,
                                         !episodeDownloads->empty() || !seasonDownloads->empty()};
}

// A whole season.

std::vector<ShowEpisodePublic> ShowDetailViewModel::validatedSeasonDownloadEpisodes(std::int64_t seasonNumber) const
{
    // Returns the complete season or throws a validation error, never a part of it. It runs before
    // any options are requested, so an incomplete season costs no network calls.
    std::vector<ShowEpisodePublic> loaded = loadedSeasonEpisodes(seasonNumber);
    if (loaded.empty()) {
        throw AppError::validation(showDownloadText("No episodes available."));
    }
    const auto identifiable = std::count_if(loaded.begin(), loaded.end(),
                                            [](const ShowEpisodePublic& episode) { return episode.id.has_value(); });
    // One episode without an ID is enough to refuse: with ten loaded and nine identifiable, 9
    // differs from 10. The cast is there because std::count_if returns a signed number while
    // size() is unsigned.
    if (static_cast<std::size_t>(identifiable) != loaded.size()) {
        std::string numbers;
        for (const ShowEpisodePublic& episode : loaded) {
            numbers += (numbers.empty() ? "" : ",") + std::to_string(episode.episodeNumber);
        }
        const std::string showText = AccountCoding::uuidText(showID_);
        logger_()->error([&] {
            return "OFFDL show_vm_season_missing_episode_ids showID=" + showText + " season=" +
                   std::to_string(seasonNumber) + " loaded=" + std::to_string(loaded.size()) +
                   " identifiable=" + std::to_string(identifiable) + " episodeNumbers=\"" + numbers + "\"";
        });
        throw AppError::validation(showDownloadText("Season download is unavailable because some episodes are "
                                                    "missing download metadata. Refresh the show and try again."));
    }
    return loaded;
}

Task<std::vector<SeasonEpisodeDownloadOptions>> ShowDetailViewModel::seasonDownloadOptions(
    std::vector<ShowEpisodePublic> episodes)
{
    if (episodes.empty()) {
        throw AppError::validation(showDownloadText("No episodes available."));
    }
    std::vector<SeasonEpisodeDownloadOptions> result;
    std::exception_ptr firstFailure;
    // One episode at a time, every one asked even after a failure.
    for (const ShowEpisodePublic& episode : episodes) {
        // Keeps the dereference below valid for any list passed in; the list from
        // validatedSeasonDownloadEpisodes has an ID on each episode.
        if (!episode.id) {
            continue;
        }
        try {
            std::optional<DownloadOptionSet> options =
                co_await downloadsUseCase_()->fetchSeasonEpisodeOptions(MediaDownloadAsset::episode(showID_, *episode.id));
            // No options is not an error: the episode is simply left out of the season's
            // selection.
            if (options) {
                // Runs inside the try and before the options are stored, so if it throws, that
                // counts as this episode's failure and its options are not added.
                SeasonDownloadTrackChoice::defaultDownloadSelection(*options);
                result.push_back(SeasonEpisodeDownloadOptions{*episode.id, std::move(*options)});
            }
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    // One failure fails the whole season, even if other episodes returned options. If the third
    // and fifth of eight fail, all eight are still asked and the third one's error is reported.
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    // Reached when every request succeeded but none returned options; an empty sheet would offer
    // nothing to choose.
    if (result.empty()) {
        throw AppError::validation(showDownloadText("No episodes available."));
    }
    co_return result;
}

void ShowDetailViewModel::markSeasonDownloadFailed(std::int64_t seasonNumber,
                                                   const std::vector<boost::uuids::uuid>& episodeIDs)
{
    // The season is marked failed unconditionally, while each episode is checked against its row.
    // The row is used rather than the displayed state, which the create flow may already have
    // overwritten with preparing.
    setEntryInPlace(seasonDownloadStates, seasonNumber, std::optional(MediaDownloadState::failed));
    for (const boost::uuids::uuid& episodeID : episodeIDs) {
        // An episode whose own download stands (downloaded or on its way) keeps showing it.
        const auto row = episodeDownloads->find(episodeID);
        if (row != episodeDownloads->end() && preventsNewDownloadJob(row->second.state)) {
            continue;
        }
        setEntryInPlace(episodeDownloadStates, episodeID, std::optional(MediaDownloadState::failed));
    }
}

Task<void> ShowDetailViewModel::presentSeasonDownloadSelection(std::int64_t seasonNumber)
{
    if (*activeDownloadRequestID || *downloadSelectionPresentation) {
        co_return;
    }
    activeDownloadRequestID.set(seasonRequestID(seasonNumber));
    downloadErrorMessage.set(std::nullopt);
    // Drops options left from an earlier season sheet, so a failure here cannot leave an older
    // selection ready to submit.
    pendingSeasonDownloadSelection_.reset();
    setEntryInPlace(seasonDownloadStates, seasonNumber, std::optional(MediaDownloadState::selecting));
    // Taken before the first suspension and outside the try, so the failure path can mark this
    // season's episodes even if validation throws or the show is replaced meanwhile.
    const std::vector<ShowEpisodePublic> loaded = loadedSeasonEpisodes(seasonNumber);
    std::exception_ptr failure;
    try {
        std::vector<SeasonEpisodeDownloadOptions> episodeOptions =
            co_await seasonDownloadOptions(validatedSeasonDownloadEpisodes(seasonNumber));
        DownloadOptionSet seasonSet = SeasonDownloadTrackChoice::seasonPreferenceOptionSet(
            MediaDownloadAsset::season(showID_, seasonNumber), episodeOptions);
        const std::string title = showDownloadFormatted("Season %d", "", {seasonNumber});
        // The sheet gets copies of the option set; the originals are moved into the pending
        // selection right after. Swapping the two statements would fill the sheet from a
        // moved-from set.
        downloadSelectionPresentation.set(DownloadSelectionPresentation{seasonSet.asset, title, seasonSet});
        pendingSeasonDownloadSelection_ =
            PendingSeasonDownloadSelection{seasonNumber, std::move(episodeOptions), std::move(seasonSet)};
        const auto state = seasonDownloadStates->find(seasonNumber);
        // As with a single episode, the mark is removed only if it is still there, since a reload
        // during the requests may have set a real state.
        if (state != seasonDownloadStates->end() && state->second == MediaDownloadState::selecting) {
            setEntryInPlace(seasonDownloadStates, seasonNumber, std::optional<MediaDownloadState>());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const AppError converted(failure);
        const std::string description = converted.description();
        logger_()->error([&] { return "Failed fetching season download options: " + description; });
        pendingSeasonDownloadSelection_.reset();
        std::vector<boost::uuids::uuid> episodeIDs;
        for (const ShowEpisodePublic& episode : loaded) {
            if (episode.id) {
                episodeIDs.push_back(*episode.id);
            }
        }
        markSeasonDownloadFailed(seasonNumber, episodeIDs);
        downloadErrorMessage.set(showDownloadFailureText(converted));
    }
    activeDownloadRequestID.set(std::nullopt);
}

Task<void> ShowDetailViewModel::createSeasonDownload(std::int64_t seasonNumber, DownloadSelection preferredSelection)
{
    if (*activeDownloadRequestID) {
        co_return;
    }
    const std::string availabilityChanged =
        showDownloadText("Season availability changed. Refresh the show and try the download again.");
    // The selection can only be applied to the options its sheet was built from. If they are gone
    // or belong to another season, the sheet closes with a message and no request is made.
    if (!pendingSeasonDownloadSelection_ || pendingSeasonDownloadSelection_->seasonNumber != seasonNumber) {
        downloadSelectionPresentation.set(std::nullopt);
        downloadErrorMessage.set(availabilityChanged);
        co_return;
    }
    activeDownloadRequestID.set(seasonRequestID(seasonNumber));
    downloadSelectionPresentation.set(std::nullopt);
    // Moved out and reset before the first await, so one sheet can lead to at most one season job.
    // The local copy keeps the options alive for the rest of the coroutine.
    const PendingSeasonDownloadSelection pending = std::move(*pendingSeasonDownloadSelection_);
    pendingSeasonDownloadSelection_.reset();
    downloadErrorMessage.set(std::nullopt);
    setEntryInPlace(seasonDownloadStates, seasonNumber, std::optional(MediaDownloadState::preparing));
    std::vector<boost::uuids::uuid> pendingEpisodeIDs;
    // Collected up front for the failure path. Only episodes that had options are included, so an
    // episode left out of the sheet is not marked as failed.
    for (const SeasonEpisodeDownloadOptions& episode : pending.episodeOptions) {
        pendingEpisodeIDs.push_back(episode.episodeID);
    }

    // The exception is carried out of the handlers because the recovery below awaits a refresh,
    // and C++ does not allow co_await inside a catch block.
    std::exception_ptr failure;
    bool eligibilityChanged = false;
    try {
        // Turns the one choice made for the season into a selection per episode. This sits in the
        // outer try, so an error here is an ordinary failure and does not trigger the show
        // refresh.
        const std::vector<SeasonDownloadEpisodeSelection> selections = SeasonDownloadTrackChoice::seasonDownloadSelections(
            pending.episodeOptions, pending.preferenceOptionSet, preferredSelection);
        for (const SeasonDownloadEpisodeSelection& selection : selections) {
            setEntryInPlace(episodeDownloadStates, selection.episodeID, std::optional(MediaDownloadState::preparing));
        }
        // The inner try exists to tell apart where a failure came from: only a validation error
        // raised from here on is read as a change in the season's availability.
        try {
            const DownloadBatch batch = co_await downloadsUseCase_()->createSeasonDownload(showID_, seasonNumber, selections);
            const bool allReady = std::all_of(batch.jobs.begin(), batch.jobs.end(), [](const DownloadPreparationJob& job) {
                return job.status == DownloadJobStatus::ready;
            });
            // A provisional season state from the batch alone. It also becomes the stored fallback
            // for the aggregation below, in case the episode states match none of its rules.
            setEntryInPlace(seasonDownloadStates, seasonNumber,
                            std::optional(allReady ? MediaDownloadState::readyToDownload : MediaDownloadState::preparing));
            // One time for the whole batch, so rows built from the same answer do not differ in
            // age.
            const Architecture::Date now = co_await clock_()->now();
            for (const DownloadPreparationJob& job : batch.jobs) {
                if (job.asset.type == MediaDownloadAssetType::episode && job.asset.episodeID) {
                    // Each call also recomputes the season from the episodes applied so far, so
                    // the season state may change during the loop.
                    applyDownload(MediaDownload(job, now), SeasonEpisodePollingTarget{seasonNumber, *job.asset.episodeID});
                }
            }
            // Settles the season once all jobs are in. Two episodes ready and one still preparing
            // give preparing.
            setEntryInPlace(seasonDownloadStates, seasonNumber,
                            std::optional<MediaDownloadState>(aggregateSeasonDownloadState(seasonNumber)));
            updateDownloadPolling();
        } catch (...) {
            failure = std::current_exception();
            eligibilityChanged = AppError(failure).isValidation();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const AppError converted(failure);
        const std::string description = converted.description();
        logger_()->error([&] { return "Failed creating season download: " + description; });
        if (eligibilityChanged) {
            // The refresh comes before the message because its catalog reload sets
            // downloadErrorMessage itself and would wipe a text set earlier.
            co_await refreshShowAfterSeasonEligibilityChange();
            downloadErrorMessage.set(availabilityChanged);
        } else {
            // Without a change in availability the show data still holds, so the season and its
            // episodes are marked failed on the spot and nothing is fetched.
            markSeasonDownloadFailed(seasonNumber, pendingEpisodeIDs);
            downloadErrorMessage.set(showDownloadFailureText(converted));
        }
    }
    activeDownloadRequestID.set(std::nullopt);
}

Task<void> ShowDetailViewModel::refreshShowAfterSeasonEligibilityChange()
{
    std::optional<Show> fetched;
    try {
        fetched = co_await showsUseCase_().fetchDetail(showID_, locale_);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed refreshing show after season eligibility changed: " + description; });
        co_return;
    }
    // The new show has to be in place before the reload, which looks up each episode's season in
    // the loaded show and aggregates over its episodes. In the other order the season states would
    // follow the old episode list.
    show.assign(std::make_shared<const Show>(std::move(*fetched)));
    co_await loadDownloadStates();
}

} // namespace Vantrel
