#pragma once

// Shared pieces of the progress tests: identifiers, dates, show entries and a hand-set clock.

#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/progress/ProgressStorageCoding.h"
#include "client/domain/entities/show/PersonalShowItems.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

namespace Vantrel::ProgressTesting {

using namespace ShowTesting;
using Date = VantrelNetwork::Date;
using UUID = boost::uuids::uuid;

/// A date `seconds` (and `micro` microseconds) after 1970.
inline Date at(std::int64_t seconds, std::int64_t micro = 0)
{
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(seconds) +
                                                           std::chrono::microseconds(micro)));
}

/// A clock the test sets; thread-safe.
struct HandSetDates {
    std::mutex mutex;
    Date current = at(1'700'000'000);

    Date now()
    {
        std::lock_guard lock(mutex);
        return current;
    }
    void set(Date date)
    {
        std::lock_guard lock(mutex);
        current = date;
    }
    std::function<Date()> provider()
    {
        return [this] { return now(); };
    }
};

/// A signed-in user the test switches; thread-safe.
struct SwitchableUser {
    std::mutex mutex;
    std::optional<UUID> user;

    std::optional<UUID> get()
    {
        std::lock_guard lock(mutex);
        return user;
    }
    void set(std::optional<UUID> next)
    {
        std::lock_guard lock(mutex);
        user = next;
    }
    std::function<std::optional<UUID>()> provider()
    {
        return [this] { return get(); };
    }
};

/// A continue-watching entry of `show` at `episode` (season and number as given).
inline ShowContinueWatchingItem showEntry(UUID show, UUID episode, std::int64_t minute,
                                          std::optional<Date> lastPlayedAt, std::int64_t season = 1,
                                          std::int64_t number = 1)
{
    return ShowContinueWatchingItem(show, episode, minute, lastPlayedAt, std::nullopt,
                                    ShowEpisodeSummary(episode, season, number, "Episode", std::nullopt),
                                    minimalShowItem());
}

} // namespace Vantrel::ProgressTesting
