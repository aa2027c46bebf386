#pragma once

// Small pieces the playback use case's files share.

#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Vantrel::PlaybackUseCaseSupport {

/// Whether the server failed to deliver the progress part of a state: such a state is never
/// reconciled with local data.
inline bool hasProgressFailure(const std::vector<ItemUserStatePartialError>& errors)
{
    return std::any_of(errors.begin(), errors.end(), [](const ItemUserStatePartialError& error) {
        return error.component == ItemUserStatePartialError::Component::progress;
    });
}

/// The movie entries as they are and the show entries unwrapped, each part in order.
inline std::pair<std::vector<UnifiedContinueWatchingItem>, std::vector<ShowContinueWatchingItem>> splitEntries(
    const std::vector<UnifiedContinueWatchingItem>& items)
{
    std::pair<std::vector<UnifiedContinueWatchingItem>, std::vector<ShowContinueWatchingItem>> parts;
    for (const UnifiedContinueWatchingItem& item : items) {
        if (const ShowContinueWatchingItem* show = item.asShow()) {
            parts.second.push_back(*show);
        } else {
            parts.first.push_back(item);
        }
    }
    return parts;
}

/// The movie entries followed by the show entries, sorted stably as every list is.
inline std::vector<UnifiedContinueWatchingItem> sortedEntries(std::vector<UnifiedContinueWatchingItem> movies,
                                                              const std::vector<ShowContinueWatchingItem>& shows)
{
    for (const ShowContinueWatchingItem& show : shows) {
        movies.push_back(UnifiedContinueWatchingItem::show(show));
    }
    std::stable_sort(movies.begin(), movies.end(), UnifiedContinueWatchingItem::isOrderedBefore);
    return movies;
}

} // namespace Vantrel::PlaybackUseCaseSupport
