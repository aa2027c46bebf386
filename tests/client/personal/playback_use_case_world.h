/*
 * Wires one PlaybackUseCase to objects the test also holds, so that a test can script a reply, run
 * an operation and then look at calls, log lines and stored values from outside. The marker store
 * and the use case ask one switchable source for the user, and both stores take the time from one
 * clock. Tasks are driven by run, and failure builds on it to hand back the error. The free
 * functions build entries, states and replies with fixed filler, so a test spells out just the
 * values it depends on.
 */
#pragma once

// The world of the playback use case tests: a drivable main loop, a scripted repository, both
// stores over in-memory defaults, a hand-set clock and signed-in user, and the use case over them.

#include "client/account_test_support.h"
#include "client/personal/progress_test_support.h"
#include "client/personal/scripted_personalization_repository.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/usecases/PlaybackUseCase.h"

#include <gtest/gtest.h>

namespace Vantrel::ProgressTesting {

// Member order matters: the executor needs the loop, the stores need the defaults, clock and user,
// and the use case needs the stores. Members are initialised from top to bottom, so moving one
// above what it uses would read an object not yet built.
struct UseCaseWorld {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<ScriptedPersonalizationRepository> repository = std::make_shared<ScriptedPersonalizationRepository>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    HandSetDates dates;
    SwitchableUser user;
    std::shared_ptr<UserDefaultsPlaybackProgressOutboxStore> outbox =
        std::make_shared<UserDefaultsPlaybackProgressOutboxStore>(defaults, "outbox", dates.provider());
    std::shared_ptr<UserDefaultsPendingShowResumeStore> markers =
        std::make_shared<UserDefaultsPendingShowResumeStore>(defaults, "markers", user.provider(), dates.provider());
    PlaybackUseCase useCase{repository, logger, markers, outbox, user.provider()};

    // The user is set after the stores and the use case exist; they see it because they hold a
    // provider, not a value. Pass nullopt for a signed-out world.
    explicit UseCaseWorld(std::optional<UUID> signedIn = uuidOf(0xA1)) { user.set(signedIn); }

    // Drives the loop until the task ends, with a limit of 20 seconds. An error thrown by the task
    // reaches the caller, which failure depends on.
    template <class T>
    T run(Architecture::Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task), std::chrono::seconds(20));
    }
    // Expects the task to throw and returns the error. A success is recorded as a test failure
    // that doesn't stop the test, and gives null.
    template <class T>
    std::exception_ptr failure(Architecture::Task<T> task)
    {
        try {
            run(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the operation succeeded";
        return nullptr;
    }
    /// Queues a checkpoint at `createdAt`.
    PendingPlaybackProgressUpdate enqueue(PendingProgressMedia media, std::int64_t minute, Date createdAt,
                                          UUID owner = uuidOf(0xA1))
    {
        // The clock is set first because the outbox takes the creation time from it. It stays at
        // that time for later operations too.
        dates.set(createdAt);
        return outbox->enqueue(media, minute, owner);
    }
};

// Makes a scripted reply that can be used repeatedly: the value stays in the callback and each
// call returns a copy.
template <class T>
std::function<Architecture::Task<T>()> returning(T value)
{
    return [value]() -> Architecture::Task<T> { co_return value; };
}

inline HistoryEntry historyEntry(UUID movie, std::int64_t minute = 1)
{
    return HistoryEntry(movie, minute, std::nullopt, std::nullopt, std::nullopt);
}

// The same episode id goes into the entry and its summary, so the two always agree.
inline ShowHistoryEntry showHistoryEntry(UUID show, UUID episode, std::int64_t minute = 0,
                                         std::optional<Date> lastPlayedAt = std::nullopt)
{
    return ShowHistoryEntry(show, episode, minute, lastPlayedAt, std::nullopt,
                            ShowEpisodeSummary(episode, 1, 1, std::nullopt, std::nullopt), std::nullopt);
}

inline std::vector<ItemUserStatePartialError> progressFailure()
{
    return {ItemUserStatePartialError(ItemUserStatePartialError::Component::progress, "x", true)};
}

inline MovieUserState movieState(UUID movie, std::optional<MovieUserProgress> progress,
                                 std::vector<ItemUserStatePartialError> errors = {})
{
    return MovieUserState(1, movie, at(1), "r", std::nullopt, std::nullopt, progress, std::nullopt, {},
                          std::move(errors));
}

inline ShowUserState showState(UUID show, std::optional<ShowUserProgress> progress,
                               std::vector<ItemUserStatePartialError> errors = {})
{
    return ShowUserState(1, show, at(1), "r", std::nullopt, std::nullopt, std::move(progress), std::nullopt, {},
                         std::move(errors));
}

// The argument order differs from the constructor's: minute and date come first here, so that
// season, number and the marker flag can be left out.
inline ShowUserState::EpisodeProgress episodeProgress(UUID episode, std::int64_t minute, std::optional<Date> lastPlayedAt,
                                                      std::int64_t season = 1, std::int64_t number = 1,
                                                      bool marker = false)
{
    return ShowUserState::EpisodeProgress(episode, season, number, minute, marker, lastPlayedAt);
}

// Catching by reference also matches classes derived from Error, so asking for a base class gives
// true as well. The pointer must not be null.
template <class Error>
bool isA(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace Vantrel::ProgressTesting
