#include "desktop/bridge/IdListDiff.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel::Desktop {

std::vector<ListStep> diffIds(const std::vector<std::string>& before, const std::vector<std::string>& after)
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

    // Every remaining row is in `after`; walk it top down. Rows above `i` are final.
    const std::unordered_set<std::string> present(work.begin(), work.end());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < work.size() && work[i] == after[i]) {
            continue;
        }
        if (present.contains(after[i])) {
            const auto found = std::find(work.begin() + static_cast<std::ptrdiff_t>(i), work.end(), after[i]);
            const auto from = static_cast<std::size_t>(found - work.begin());
            steps.push_back({ListStep::Kind::move, from, 1, i});
            std::rotate(work.begin() + static_cast<std::ptrdiff_t>(i), found, found + 1);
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

void applySteps(std::vector<std::string>& list, const std::vector<ListStep>& steps, const std::vector<std::string>& after)
{
    for (const ListStep& step : steps) {
        const auto first = list.begin() + static_cast<std::ptrdiff_t>(step.first);
        switch (step.kind) {
        case ListStep::Kind::remove: list.erase(first, first + static_cast<std::ptrdiff_t>(step.count)); break;
        case ListStep::Kind::move: std::rotate(list.begin() + static_cast<std::ptrdiff_t>(step.to), first, first + 1); break;
        case ListStep::Kind::insert:
            list.insert(first, after.begin() + static_cast<std::ptrdiff_t>(step.first),
                        after.begin() + static_cast<std::ptrdiff_t>(step.first + step.count));
            break;
        }
    }
}

} // namespace Vantrel::Desktop
