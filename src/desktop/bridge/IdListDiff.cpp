#include "desktop/bridge/IdListDiff.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Desktop {

namespace {

/// The positions in `rows` of a longest run whose indices in `after` increase.
std::vector<std::size_t> longestIncreasingRun(const std::vector<std::string>& rows, const std::unordered_map<std::string, std::size_t>& finalIndex)
{
    std::vector<std::size_t> tails;              // positions ending the best run of each length
    std::vector<std::size_t> previous(rows.size()); // the position before each in its run
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const std::size_t index = finalIndex.at(rows[position]);
        const auto slot = std::ranges::lower_bound(tails, index, {}, [&](std::size_t tail) { return finalIndex.at(rows[tail]); });
        if (slot != tails.begin()) {
            previous[position] = *(slot - 1);
        }
        if (slot == tails.end()) {
            tails.push_back(position);
        } else {
            *slot = position;
        }
    }
    std::vector<std::size_t> run(tails.size());
    if (!tails.empty()) {
        std::size_t position = tails.back();
        for (std::size_t k = run.size(); k > 0; --k) {
            run[k - 1] = position;
            position = previous[position];
        }
    }
    return run;
}

} // namespace

void moveRow(std::vector<std::string>& list, std::size_t from, std::size_t to)
{
    const auto begin = list.begin();
    if (to < from) {
        std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1);
    } else {
        std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1, begin + static_cast<std::ptrdiff_t>(to) + 1);
    }
}

namespace {

std::vector<ListStep> diffMiddle(const std::vector<std::string>& before, const std::vector<std::string>& after);

} // namespace

std::vector<ListStep> diffIds(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    // Rows equal at both ends stay where they are, so only the rows between are diffed: a list
    // republished with the same rows (a poll, a refresh) or with a page appended costs one pass
    // of comparisons instead of hashing every id. Steps on the middle hold for the whole list
    // once their indices are moved past the unchanged first rows.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    if (prefix == 0 && suffix == 0) {
        return diffMiddle(before, after);
    }
    const auto middle = [&](const std::vector<std::string>& list) {
        return std::vector<std::string>(list.begin() + static_cast<std::ptrdiff_t>(prefix),
                                        list.end() - static_cast<std::ptrdiff_t>(suffix));
    };
    std::vector<ListStep> steps = diffMiddle(middle(before), middle(after));
    for (ListStep& step : steps) {
        step.first += prefix;
        if (step.kind == ListStep::Kind::move) {
            step.to += prefix;
        }
    }
    return steps;
}

namespace {

std::vector<ListStep> diffMiddle(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<ListStep> steps;
    const std::unordered_set<std::string> kept(after.begin(), after.end());
    std::vector<std::string> work = before;

    // Removals, bottom up, so each block's indices are those of the list as it stands.
    for (std::size_t end = work.size(); end > 0;) {
        if (kept.contains(work[end - 1])) {
            --end;
            continue;
        }
        std::size_t start = end - 1;
        while (start > 0 && !kept.contains(work[start - 1])) {
            --start;
        }
        steps.push_back({ListStep::Kind::remove, start, end - start});
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(start), work.begin() + static_cast<std::ptrdiff_t>(end));
        end = start;
    }

    // Every remaining row is in `after`. The longest run of them already in `after`'s order
    // stays; each other row moves once, top down in `after`'s order, to just below the nearest
    // row above it in `after` that is already in place (or to the top).
    std::unordered_map<std::string, std::size_t> finalIndex;
    for (std::size_t i = 0; i < after.size(); ++i) {
        finalIndex.emplace(after[i], i);
    }
    const std::unordered_set<std::string> present(work.begin(), work.end());
    std::unordered_set<std::string> settled;
    for (std::size_t position : longestIncreasingRun(work, finalIndex)) {
        settled.insert(work[position]);
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::string& id = after[i];
        if (settled.contains(id) || !present.contains(id)) {
            continue;
        }
        const auto from = static_cast<std::size_t>(std::ranges::find(work, id) - work.begin());
        std::size_t to = 0; // below the nearest settled row above it in `after`, else the top
        for (std::size_t above = i; above > 0; --above) {
            if (settled.contains(after[above - 1])) {
                to = static_cast<std::size_t>(std::ranges::find(work, after[above - 1]) - work.begin()) + 1;
                break;
            }
        }
        if (to > from) {
            --to; // the row leaves its place above its destination first
        }
        if (to != from) {
            steps.push_back({ListStep::Kind::move, from, 1, to});
            moveRow(work, from, to);
        }
        settled.insert(id);
    }

    // The kept rows are in order; the new ones go in, top down, in blocks.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < work.size() && work[i] == after[i]) {
            continue;
        }
        if (!steps.empty() && steps.back().kind == ListStep::Kind::insert && steps.back().first + steps.back().count == i) {
            ++steps.back().count;
        } else {
            steps.push_back({ListStep::Kind::insert, i, 1});
        }
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(i), after[i]);
    }
    return steps;
}

} // namespace

void applySteps(std::vector<std::string>& list, const std::vector<ListStep>& steps, const std::vector<std::string>& after)
{
    for (const ListStep& step : steps) {
        const auto first = list.begin() + static_cast<std::ptrdiff_t>(step.first);
        switch (step.kind) {
        case ListStep::Kind::remove: list.erase(first, first + static_cast<std::ptrdiff_t>(step.count)); break;
        case ListStep::Kind::move: moveRow(list, step.first, step.to); break;
        case ListStep::Kind::insert:
            list.insert(first, after.begin() + static_cast<std::ptrdiff_t>(step.first),
                        after.begin() + static_cast<std::ptrdiff_t>(step.first + step.count));
            break;
        }
    }
}

} // namespace Vantrel::Desktop
