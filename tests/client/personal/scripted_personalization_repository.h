/*
 * Each repository override writes a line to a mutex-guarded log and then calls the function the
 * test assigned to it, so a call is on record even when no script was set and the override throws.
 * Scripts must be assigned before the calls that need them, because those members are read without
 * the lock. A script can await a Gate, which keeps the operation suspended while the test inspects
 * the state in between.
 */
#pragma once

// An in-process personalization repository whose operations the test scripts one by one, with a
// record of every call, and a gate that holds an operation until the test opens it.

#include "architecture/runtime/Continuation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/repositories/PersonalizationRepository.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::ProgressTesting {

/// Holds every `wait()` until `open()`; once open, waits pass at once.
class Gate {
public:
    // Testing open_ and queueing the continuation happen under one lock, so an open() on another
    // thread cannot slip between them and leave a waiter behind. The callback uses this gate,
    // which must therefore outlive its waits.
    Architecture::Task<void> wait()
    {
        co_await Architecture::withContinuation<void>([this](Architecture::Continuation<void> continuation) {
            std::unique_lock lock(mutex_);
            if (open_) {
                // Released before resuming, because the resumed code may come back to this gate
                // and std::mutex is not recursive.
                lock.unlock();
                continuation.resume();
                return;
            }
            waiting_.push_back(std::move(continuation));
        });
    }
    // Nothing sets open_ back to false, so a gate serves once; a second open() finds an empty list
    // and resumes nobody.
    void open()
    {
        std::vector<Architecture::Continuation<void>> waiting;
        {
            std::lock_guard lock(mutex_);
            open_ = true;
            // Swapping the list out lets the waiters be resumed after the lock is released, and
            // each of them once.
            waiting.swap(waiting_);
        }
        for (auto& continuation : waiting) {
            continuation.resume();
        }
    }
    // Lets a test see that an operation has reached the gate before it goes on. Two held waits
    // give 2, and after open() the count is 0.
    std::size_t waitingCount()
    {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }

private:
    std::mutex mutex_;
    bool open_ = false;
    std::vector<Architecture::Continuation<void>> waiting_;
};

class ScriptedPersonalizationRepository final : public PersonalizationRepository {
public:
    using UUID = boost::uuids::uuid;
    // Scripts of this form receive no arguments; what the caller passed can be seen in the log, as
    // far as the override writes it there.
    template <class T>
    using Script = std::function<Architecture::Task<T>()>;

    Script<std::vector<HistoryEntry>> history;
    Script<std::vector<ShowHistoryEntry>> showHistory;
    Script<UserCollectionPage<HistoryEntry>> historyPage;
    Script<UserCollectionPage<ShowHistoryEntry>> showHistoryPage;
    Script<std::vector<ContinueWatchingItem>> continueWatching;
    Script<std::vector<ShowContinueWatchingItem>> showContinueWatching;
    Script<std::vector<UnifiedContinueWatchingItem>> unifiedContinueWatching;
    Script<TrailerStreamSession> trailerSession;
    Script<SharedHomeBootstrapResponse> cachedHome;
    Script<HomeBootstrapResponse> home;
    std::function<Architecture::Task<MovieUserState>(UUID)> movieState;
    std::function<Architecture::Task<ShowUserState>(UUID, std::vector<UUID>)> showState;
    /// Both progress writes; the request and owner are in the call record.
    std::function<Architecture::Task<HistoryEntry>(UUID, ProgressUpdateRequest)> movieProgress;
    // Takes the show, then the episode. The log lines name just the episode, so a test that cares
    // about the show has to check it in this script.
    std::function<Architecture::Task<ShowHistoryEntry>(UUID, UUID, ProgressUpdateRequest)> episodeProgress;

    /// "name arguments" per call, in order.
    std::vector<std::string> calls() const
    {
        // Returns a copy made under the lock, so a test can read the log while another thread is
        // still adding to it.
        std::lock_guard lock(mutex_);
        return calls_;
    }

    using PersonalizationRepository::updateProgress;

    Architecture::Task<std::vector<HistoryEntry>> fetchHistory() override { return run(history, "fetchHistory"); }
    // The cursor is unnamed and not logged, so two pages that differ only in cursor leave equal
    // lines. An absent locale with limit 20 gives "fetchMovieHistoryPage - 20".
    Architecture::Task<UserCollectionPage<HistoryEntry>> fetchMovieHistoryPage(Locale locale, std::int64_t limit,
                                                                               std::optional<std::string>) override
    {
        return run(historyPage, "fetchMovieHistoryPage " + locale.value_or("-") + " " + std::to_string(limit));
    }
    Architecture::Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) override
    {
        return run(continueWatching, "fetchContinueWatching " + locale.value_or("-"));
    }
    Architecture::Task<std::vector<UnifiedContinueWatchingItem>> fetchUnifiedContinueWatching(Locale locale) override
    {
        return run(unifiedContinueWatching, "fetchUnifiedContinueWatching " + locale.value_or("-"));
    }
    // Declaring updateProgress here would hide the base class's overloads of that name; the
    // using-declaration above keeps them callable.
    Architecture::Task<HistoryEntry> updateProgress(UUID movieID, ProgressUpdateRequest request) override
    {
        record("updateProgress movie " + text(movieID) + " minute=" + std::to_string(request.runtimeMinute));
        return need(movieProgress)(movieID, request);
    }
    Architecture::Task<HistoryEntry> updateProgress(UUID movieID, ProgressUpdateRequest request,
                                                    std::optional<UUID> owner) override
    {
        // An absent owner is written as "owner=-", while the overload without an owner parameter
        // writes no owner part, so the log tells the two apart. Example: "updateProgress movie 0B
        // minute=12 owner=A1".
        record("updateProgress movie " + text(movieID) + " minute=" + std::to_string(request.runtimeMinute) +
               " owner=" + (owner ? text(*owner) : "-"));
        return need(movieProgress)(movieID, request);
    }
    Architecture::Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override
    {
        return run(showHistory, "fetchShowHistory");
    }
    Architecture::Task<UserCollectionPage<ShowHistoryEntry>> fetchShowHistoryPage(
        Locale locale, std::int64_t limit, std::optional<std::string>) override
    {
        return run(showHistoryPage, "fetchShowHistoryPage " + locale.value_or("-") + " " + std::to_string(limit));
    }
    Architecture::Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) override
    {
        return run(showContinueWatching, "fetchShowContinueWatching " + locale.value_or("-"));
    }
    Architecture::Task<ShowHistoryEntry> updateProgress(UUID showID, UUID episodeID,
                                                        ProgressUpdateRequest request) override
    {
        record("updateProgress episode " + text(episodeID) + " minute=" + std::to_string(request.runtimeMinute));
        return need(episodeProgress)(showID, episodeID, request);
    }
    Architecture::Task<ShowHistoryEntry> updateProgress(UUID showID, UUID episodeID, ProgressUpdateRequest request,
                                                        std::optional<UUID> owner) override
    {
        // " marker" stands between minute and owner, as in "updateProgress episode E2 minute=0
        // marker owner=A1". The overload without an owner does not log this flag.
        record("updateProgress episode " + text(episodeID) + " minute=" + std::to_string(request.runtimeMinute) +
               (request.isNextEpisodeResumeMarker ? " marker" : "") + " owner=" + (owner ? text(*owner) : "-"));
        return need(episodeProgress)(showID, episodeID, request);
    }
    Architecture::Task<TrailerStreamSession> createTrailerPlaybackSession(std::string streamIdentifier,
                                                                          std::optional<std::string>) override
    {
        return run(trailerSession, "createTrailerPlaybackSession " + streamIdentifier);
    }
    Architecture::Task<SharedHomeBootstrapResponse> cachedHomeSnapshot(Locale locale) override
    {
        return run(cachedHome, "cachedHomeSnapshot " + locale.value_or("-"));
    }
    // The requested sections are neither logged nor handed to the script. A forced call for "en"
    // with limit 20 reads "fetchHomeSections en 20 forced".
    Architecture::Task<HomeBootstrapResponse> fetchHomeSections(std::set<HomeBootstrapSectionID>, Locale locale,
                                                                std::int64_t limit, bool forceRevalidation) override
    {
        return run(home, "fetchHomeSections " + locale.value_or("-") + " " + std::to_string(limit) +
                             (forceRevalidation ? " forced" : ""));
    }
    Architecture::Task<MovieUserState> fetchMovieUserState(UUID movieID, Locale locale, bool forced) override
    {
        record("fetchMovieUserState " + text(movieID) + " " + locale.value_or("-") + (forced ? " forced" : ""));
        return need(movieState)(movieID);
    }
    Architecture::Task<ShowUserState> fetchShowUserState(UUID showID, std::vector<UUID> episodeIDs, Locale locale,
                                                         bool forced) override
    {
        std::string episodes;
        for (const UUID& id : episodeIDs) {
            // The comma goes before every identifier but the first: two episodes give "[E1,E2]"
            // and an empty list gives "[]".
            episodes += (episodes.empty() ? "" : ",") + text(id);
        }
        record("fetchShowUserState " + text(showID) + " [" + episodes + "] " + locale.value_or("-") +
               (forced ? " forced" : ""));
        // The identifiers may be moved out now because the log line has already been built from
        // them.
        return need(showState)(showID, std::move(episodeIDs));
    }

    /// The last two characters of the identifier's text ("0B" for `uuidOf(0x0B)`).
    static std::string text(const UUID& id) { return AccountCoding::uuidText(id).substr(34); }

private:
    // The overrides are plain functions and not coroutines, so a missing script throws from the
    // call itself and not when the task is awaited.
    template <class F>
    static const F& need(const F& script)
    {
        if (!script) {
            throw std::logic_error("operation not scripted");
        }
        return script;
    }
    template <class T>
    Architecture::Task<T> run(const Script<T>& script, std::string call)
    {
        // Recorded before the script is looked up, so the log also shows the call that failed for
        // want of one.
        record(std::move(call));
        // The log's lock is free again here, so a script may itself call calls().
        return need(script)();
    }
    void record(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    // Mutable because calls() is const and still has to lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

} // namespace Vantrel::ProgressTesting
