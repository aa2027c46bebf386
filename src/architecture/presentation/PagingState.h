#pragma once

namespace Architecture {

/// Where a screen model's paged list stands: whether the server has more pages, and whether
/// one is on its way. A list view asks for the next page only when there are more and none is
/// loading.
struct PagingState {
    bool hasMore = false;
    bool isLoading = false;

    bool operator==(const PagingState&) const = default;
};

} // namespace Architecture
