#pragma once

// Qt-free: the list models turn these steps into their row signals.

#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// One step that turns a list of rows keyed by id into another. Steps apply in order, each
/// to the list as the earlier steps left it.
struct ListStep {
    enum class Kind { remove, move, insert };
    Kind kind;
    /// remove: the first removed row; move: the row moved; insert: where the rows go.
    std::size_t first;
    /// remove and insert: how many rows; move: 1.
    std::size_t count;
    /// move: the row's index once moved (above or below `first`).
    std::size_t to = 0;
    bool operator==(const ListStep&) const = default;
};

/// The steps from `before` to `after`, both lists of distinct ids: removals from the bottom
/// up in contiguous blocks, then one move for each kept row outside the longest run of kept
/// rows already in order, then the new rows inserted top down in blocks. Rows kept in their
/// relative order produce no step, so an appended page is one insertion at the end and one row
/// moved anywhere in a long list is one move. Rows whose id stays but whose content changed
/// are the caller's to compare.
std::vector<ListStep> diffIds(const std::vector<std::string>& before, const std::vector<std::string>& after);

/// Moves the row at `from` so that it ends up at `to`.
void moveRow(std::vector<std::string>& list, std::size_t from, std::size_t to);

/// Applies `steps` to `list` the way a list model applies them to its rows (for checking).
void applySteps(std::vector<std::string>& list, const std::vector<ListStep>& steps, const std::vector<std::string>& after);

} // namespace Vantrel::Desktop
