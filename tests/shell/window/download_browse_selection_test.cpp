/*
 * Checks how a window's set of collapsed episode groups is capped, applied to a downloads model
 * and retired. The selection holds a plain set of ids; restoring compares it with the model's
 * current set and toggles what differs. The toggles take effect as the run loop runs, so the model
 * is looked at only after the loop has gone idle.
 */
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "shell/window/MacBrowseSelections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadBrowseSelectionTests {

TEST(MacDownloadBrowseSelection, KeepsTheFirst256AndRestoresOnlyWhatDiffers)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::set<std::string> many;
    for (int index = 0; index < 300; ++index) {
        many.insert("episodes:" + std::to_string(1000 + index));
    }
    MacDownloadBrowseSelection selection;
    selection.save(many);
    ASSERT_EQ(selection.collapsedIDs().size(), 256u);
    // The set is sorted by string, so the cut keeps 1000 to 1255, which is 256 ids, and drops 1256
    // to 1299.
    EXPECT_EQ(*selection.collapsedIDs().rbegin(), "episodes:1255");

    auto model = Architecture::DependencyContext().scope([] { return std::make_shared<DownloadsViewModel>(false); });
    std::vector<std::set<std::string>> seen;
    auto observation = model->collapsedEpisodeGroupIDs.observe([&](const auto& ids) { seen.push_back(ids); });
    selection.save({"a", "b", "c"});
    loop.enqueue([&] {
        model->submitAction(DownloadsAction::toggleEpisodeGroup("b"));
        model->submitAction(DownloadsAction::toggleEpisodeGroup("z"));
    });
    loop.runUntilIdle();
    // Forgets the changes made by the two setup toggles, so that only those caused by the restore
    // are counted.
    seen.clear();
    selection.restore(*model); // differs in a, c (to add) and z (to drop)
    loop.runUntilIdle();
    EXPECT_EQ(*model->collapsedEpisodeGroupIDs, (std::set<std::string>{"a", "b", "c"}));
    // One change per toggle: a is added, then c, then z is dropped. The b both sides hold is not
    // toggled, as that would collapse and reopen it.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::set<std::string>{"a", "b", "z"}));
    EXPECT_EQ(seen[1], (std::set<std::string>{"a", "b", "c", "z"}));

    selection.retire();
    EXPECT_TRUE(selection.collapsedIDs().empty());
    // A retired selection ignores the save and sends nothing on restore, so the model keeps its
    // three ids.
    selection.save({"x"});
    selection.restore(*model);
    loop.runUntilIdle();
    EXPECT_TRUE(selection.collapsedIDs().empty());
    EXPECT_EQ(model->collapsedEpisodeGroupIDs->size(), 3u);
    model->shutdownActionRuntime();
}

} // namespace DownloadBrowseSelectionTests
} // namespace Vantrel
