/*
 * Checks that a catalog row is on disk once a child process has reported it, even when the child
 * is killed soon after. Each round starts a child on the same file, collects the ids it prints,
 * kills it and decodes what the file then holds. The acknowledged ids add up over the rounds, so
 * later children must also preserve the rows of earlier ones.
 */
#include "client/downloads/downloads_catalog_support.h"

#include "client/support/DurableFileWrite.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace Vantrel {
namespace {

using namespace DownloadTesting;

TEST(DownloadsCatalogDurabilityTest, AcknowledgedRowsSurviveSigkillAtRandomMoments)
{
    Testing::ScratchFolder folder;
    const fs::path file = folder.path() / "Vantrel" / "downloads-catalog.json";
    std::mt19937 random(std::random_device{}());
    std::set<std::string> acknowledged;
    for (int round = 0; round < 8; ++round) {
        Testing::ChildProcess child(VANTREL_DOWNLOADS_CATALOG_CHILD, {file.string(), std::to_string(round * 10'000)});
        const std::size_t wanted = acknowledged.size() + std::uniform_int_distribution<std::size_t>(1, 8)(random);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (acknowledged.size() < wanted && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : child.readLines(std::chrono::milliseconds(500))) {
                acknowledged.insert(line);
            }
        }
        ASSERT_GE(acknowledged.size(), wanted) << "the child made no progress";
        // A pause of up to 4 milliseconds varies the point in the child's work at which the kill
        // lands.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ASSERT_TRUE(child.kill()) << "the child ended by itself";
        // Lines printed before the kill but not yet read are acknowledgements too, so reading goes
        // on until nothing is left.
        for (std::vector<std::string> lines; !(lines = child.readLines(std::chrono::milliseconds(0))).empty();) {
            acknowledged.insert(lines.begin(), lines.end());
        }

        const std::optional<std::string> bytes = DurableFiles::readFile(file);
        ASSERT_TRUE(bytes);
        const DownloadsCatalogContents contents = DownloadsCatalogFile::decode(*bytes);
        EXPECT_TRUE(contents.keptElements.empty());
        std::set<std::string> stored;
        for (const MediaDownload& row : contents.rows) {
            stored.insert(row.id);
        }
        // Checked in one direction only: a row may be stored although the child was killed before
        // reporting it.
        for (const std::string& id : acknowledged) {
            EXPECT_TRUE(stored.contains(id)) << "round " << round << ": row " << id << " was lost";
        }
    }
}

} // namespace
} // namespace Vantrel
