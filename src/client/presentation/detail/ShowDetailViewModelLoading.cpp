// The show page's load: the show and the signed-in user's state of it, fetched side by side, with
// the older continue-watching and rated-show lists where that state is missing or partial, and
// the two loading flags that hold Play back until the resume episode is settled.

#include "client/presentation/detail/ShowDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/detail/DetailLoadAnswer.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

// Runs one load from the guard to the final flag. The show and the user's state are awaited
// together; the show is published by callback when it arrives, while the state is applied only
// after that await returns and only if the show succeeded. Once the guard has let a load through,
// each return path lowers isLoading itself, so a new early exit must do the same.
Task<void> ShowDetailViewModel::loadDetail()
{
    if (!beginDetailLoad(*this)) {
        co_return;
    }

    // Fixture ids finish without a request. No user state, continue-watching entry or rating is
    // read, and the playback count is not raised, so there is nothing to lower here.
    if (isUITestModeEnabled_ && DetailUITestFixtures::isShowFixtureID(showID_)) {
        show.assign(std::make_shared<const Show>(DetailUITestFixtures::show(showID_)));
        isLoading.set(false);
        co_return;
    }

    DetailLoadAnswer<Show> showAnswer;
    DetailLoadAnswer<ShowUserState> stateAnswer;
    co_await fetchDetailSideBySide(
        showsUseCase_().fetchDetail(showID_, locale_), playbackUseCase_().fetchShowUserState(showID_, {}, locale_, false),
        showAnswer, stateAnswer, [this] { beginPlaybackUserStateLoad(); },
        // Shown now, while the user's state may still be on its way.
        [this](Show&& loaded) {
            show.assign(std::make_shared<const Show>(std::move(loaded)));
            logger_()->info([&] { return "Show detail stored in view model showID=" + AccountCoding::uuidText(showID_); });
        });

    // Without a show the state answer is dropped, even if it arrived. The playback count raised by
    // the fetch's callback has to come down here too; left up, it would keep both playback flags
    // true after the page reports its error.
    if (showAnswer.failure) {
        endPlaybackUserStateLoad();
        const std::string description = AppError(showAnswer.failure).description();
        logger_()->error([&] { return "Failed fetching show detail: " + description; });
        errorMessage.set(description);
        isLoading.set(false);
        co_return;
    }

    // The continue-watching reads below raise their own count before this load lowers its own,
    // so Play never sees a settled moment in between.
    if (stateAnswer.value) {
        // applyUserState keeps the old resume entry when progress is reported as lacking, so the
        // older list is read to settle it. For example, a state with a watchlist, a rating and a
        // progress error sets the first two here and takes the resume episode from
        // loadContinueWatchingEntry.
        co_await applyUserState(*stateAnswer.value);
        if (userStateLacks(*stateAnswer.value, ItemUserStatePartialError::Component::progress)) {
            logger_()->info([] {
                return std::string("Show item progress was partial; hydrating legacy continue-watching before enabling Play");
            });
            co_await loadContinueWatchingEntry();
        }
        endPlaybackUserStateLoad();
    } else {
        const std::string text = thrownDetailErrorText(stateAnswer.failure);
        logger_()->info([&] { return "Show item user-state unavailable; retaining legacy collection fallback: " + text; });
        // With no state at all the older lists stand in for progress and rating, while the
        // watchlist flag keeps the value it had. Both helpers catch their own fetch errors, so the
        // count is still lowered afterwards.
        co_await loadContinueWatchingEntry();
        co_await loadRatingEntry();
        endPlaybackUserStateLoad();
    }
    // Runs after the playback count is lowered, so download states hold back isLoading but not
    // Play.
    co_await loadDownloadStates();
    isLoading.set(false);
}

void ShowDetailViewModel::beginPlaybackUserStateLoad()
{
    ++playbackUserStateLoadCount_;
    updatePlaybackUserStateLoading();
}

// Floors at zero. An unmatched call leaves 0 rather than -1, from which the next begin would only
// reach 0 and fail to hold Play back.
void ShowDetailViewModel::endPlaybackUserStateLoad()
{
    playbackUserStateLoadCount_ = std::max<std::int64_t>(playbackUserStateLoadCount_ - 1, 0);
    updatePlaybackUserStateLoading();
}

// Derives both flags from the two counts, so they are set to the same value here. With both counts
// at 1 the flags are true; lowering one to 0 keeps them true, and they turn false only when the
// other reaches 0 as well. It has to follow each change of either count.
void ShowDetailViewModel::updatePlaybackUserStateLoading()
{
    const bool loading = playbackUserStateLoadCount_ >= 1 || continueWatchingLoadCount_ > 0;
    isPlaybackUserStateLoading.set(loading);
    isContinueWatchingLoading.set(loading);
}

// Rating and progress have three outcomes: a present component replaces the page's value, an
// absent one clears it, and one reported as lacking leaves it alone. An absent watchlist never
// clears the flag. The state is read by reference across an await, so the caller must keep it
// alive until this finishes, as loadDetail does in its own frame.
Task<void> ShowDetailViewModel::applyUserState(const ShowUserState& state)
{
    using Component = ItemUserStatePartialError::Component;
    if (state.watchlist) {
        isInWatchlist.set(state.watchlist->isInWatchlist);
    }
    if (state.rating) {
        currentRatingEntry.set(ShowRatingEntry(showID_, state.rating->value, state.rating->ratedAt));
    } else if (!userStateLacks(state, Component::rating)) {
        currentRatingEntry.set(std::nullopt);
    }
    if (state.progress) {
        if (state.progress->episodes.empty()) {
            continueWatchingEntry.set(std::nullopt);
        } else {
            // The server lists the episode to resume first.
            const ShowEpisodeUserProgress& first = state.progress->episodes.front();
            // An episode that the loaded show does not list comes back as nullopt, which clears
            // the entry instead of keeping the old one.
            continueWatchingEntry.set(co_await makeLocalShowContinueEntry(first.episodeID, first.runtimeMinute));
        }
    } else if (!userStateLacks(state, Component::progress)) {
        continueWatchingEntry.set(std::nullopt);
    }
    if (!state.partialErrors.empty()) {
        logger_()->info([&] {
            return "Show item user-state returned partial components showID=" + AccountCoding::uuidText(showID_) +
                   " count=" + std::to_string(state.partialErrors.size());
        });
    }
}

// Raises its own count before the first suspension, so the flags are up for the whole read even
// with no other load running. A list without this show clears the entry; a failed fetch is logged
// and leaves the entry as it was. Fetch errors end in the catch, so the count is lowered on that
// path too.
Task<void> ShowDetailViewModel::loadContinueWatchingEntry()
{
    ++continueWatchingLoadCount_;
    updatePlaybackUserStateLoading();
    const std::string showText = AccountCoding::uuidText(showID_);
    logger_()->info([&] { return "Fetching continue watching entry showID=" + showText; });
    try {
        std::vector<ShowContinueWatchingItem> items = co_await playbackUseCase_().fetchShowContinueWatching(locale_);
        auto found = std::find_if(items.begin(), items.end(),
                                  [this](const ShowContinueWatchingItem& item) { return item.showID == showID_; });
        if (found != items.end()) {
            // Both values are copied out first, because the found item is moved from before the
            // log line is built.
            const std::string episodeText = AccountCoding::uuidText(found->episode.episodeID);
            const std::int64_t minute = found->runtimeMinute;
            continueWatchingEntry.set(std::move(*found));
            logger_()->info([&] {
                return "Continue watching entry refreshed episodeID=" + episodeText + " minute=" + std::to_string(minute);
            });
        } else {
            continueWatchingEntry.set(std::nullopt);
            logger_()->info([&] { return "No continue watching entry returned for showID=" + showText; });
        }
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed fetching show continue watching entry: " + description; });
    }
    continueWatchingLoadCount_ = std::max<std::int64_t>(continueWatchingLoadCount_ - 1, 0);
    updatePlaybackUserStateLoading();
}

// Looks for this show in the list of rated shows. Absence clears the rating, while a failed fetch
// keeps the current one. It raises no playback count, as loadDetail's own is still up while it
// runs.
Task<void> ShowDetailViewModel::loadRatingEntry()
{
    try {
        std::vector<RatedShowItem> items = co_await ratingsUseCase_().fetchShowRatings(locale_);
        auto found = std::find_if(items.begin(), items.end(),
                                  [this](const RatedShowItem& item) { return item.showID == showID_; });
        currentRatingEntry.set(found != items.end() ? std::optional<ShowRatingEntry>(ShowRatingEntry(
                                                          found->showID, found->value, found->ratedAt))
                                                    : std::nullopt);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed fetching show rating entry: " + description; });
    }
}

// Builds the resume entry from the show already loaded instead of fetching it. The episode's
// details come from the matching list item, and the date is the clock's present moment, since only
// an id and a minute are passed in. Returns nullopt when no show is loaded or the episode is not
// in it.
Task<std::optional<ShowContinueWatchingItem>> ShowDetailViewModel::makeLocalShowContinueEntry(
    boost::uuids::uuid episodeID, std::int64_t runtimeMinute)
{
    // This copy keeps the show alive over the clock await below. A reload may replace the
    // published show meanwhile, and the episode iterator points into this one.
    const std::shared_ptr<const Show> shown = *show;
    if (!shown) {
        co_return std::nullopt;
    }
    const auto episode = std::find_if(shown->episodes.begin(), shown->episodes.end(),
                                      [&](const ShowEpisodePublic& each) { return each.id == episodeID; });
    if (episode == shown->episodes.end()) {
        co_return std::nullopt;
    }
    const Architecture::Date now = co_await clock_()->now();
    co_return ShowContinueWatchingItem(
        shown->id.value_or(showID_), episodeID, runtimeMinute, now, std::nullopt,
        ShowEpisodeSummary(episodeID, episode->seasonNumber, episode->episodeNumber, episode->title, episode->stillPath),
        showListItem(*shown));
}

} // namespace Vantrel
