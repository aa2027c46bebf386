// The downloads list's cards and the detail pages' download control, as values.

#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/DownloadActionPresentation.h"
#include "client/presentation/downloads/DownloadRowPresentation.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadRowPresentationTests {

using DownloadTesting::at;
using DownloadTesting::movieID;
using State = MediaDownloadState;
using Activation = DownloadActionPresentation::Activation;

// Checks how a download record turns into what the user sees: artwork, progress bar, failure text
// and counts on a card, and title, symbol and activation on the download control. A record is
// built in a given state, a few of its fields are overwritten, and the static card functions or a
// DownloadActionPresentation built from Inputs are asked for the result. File existence is passed
// in as a predicate, so the artwork test needs no files on disk. The tables carry the expected
// answers, and each test builds its own records.
MediaDownload rowRecord(State state)
{
    return DownloadTesting::record("r", MediaDownloadAsset::movie(movieID), state, at(100));
}

// Artwork is sought in a fixed order: a local poster that exists, a local backdrop that exists,
// the remote poster, then the remote backdrop. A present backdrop therefore beats a remote poster
// when the local poster file is gone.
TEST(DownloadRowPresentation, ArtworkPrefersALocalFileThatExists)
{
    MediaDownload download = rowRecord(State::downloaded);
    // The predicate accepts every path here, yet the result is empty, because existence alone
    // gives no artwork when the record names none.
    EXPECT_EQ(DownloadRowPresentation::artworkURL(download, [](const std::string&) { return true; }), std::nullopt);
    download.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, "Movie");
    // This refers to the value inside the record's optional, so writes in the loop reach the
    // record handed to artworkURL. Resetting that optional would leave the reference dangling.
    OfflineMediaMetadata& metadata = *download.metadata;
    const VantrelNetwork::URL poster("https://images.example/poster.jpg");
    const VantrelNetwork::URL backdrop("https://images.example/backdrop.jpg");
    struct Case {
        const char* name;
        std::optional<std::string> localPoster;
        std::optional<std::string> localBackdrop;
        // Stands in for the disk: the paths the predicate will report as present.
        std::set<std::string> existing;
        bool hasPoster;
        std::optional<std::string> expected;
    };
    // The last row lists the empty path as existing on purpose. Code that merely asked the
    // predicate would then build a file URL from it instead of moving on to the remote backdrop.
    const Case cases[] = {
        {"gone poster, present backdrop", "/art/poster.jpg", "/art/backdrop.jpg", {"/art/backdrop.jpg"}, true,
         "file:///art/backdrop.jpg"},
        {"both present", "/art/poster.jpg", "/art/backdrop.jpg", {"/art/poster.jpg", "/art/backdrop.jpg"}, true,
         "file:///art/poster.jpg"},
        {"both gone", "/art/poster.jpg", "/art/backdrop.jpg", {}, false, backdrop.absoluteString()},
        {"both gone, remote poster", "/art/poster.jpg", std::nullopt, {}, true, poster.absoluteString()},
        {"empty paths", "", "", {""}, false, backdrop.absoluteString()},
    };
    for (const Case& row : cases) {
        // All four artwork fields are written for every row, so nothing carries over from the row
        // before.
        metadata.localPosterPath = row.localPoster;
        metadata.localBackdropPath = row.localBackdrop;
        metadata.posterURL = row.hasPoster ? std::optional(poster) : std::nullopt;
        metadata.backdropURL = backdrop;
        std::vector<std::string> asked;
        const auto url = DownloadRowPresentation::artworkURL(download, [&](const std::string& path) {
            asked.push_back(path);
            return row.existing.contains(path);
        });
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, row.expected) << row.name;
        EXPECT_EQ(std::count(asked.begin(), asked.end(), ""), 0) << row.name; // an empty path is never checked
    }
}

TEST(DownloadRowPresentation, BarFailureTextSymbolAndCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct BarCase {
        State state;
        std::optional<double> progress;
        std::optional<double> bar;
    };
    // Progress is clamped to the range 0 to 1, so 1.7 gives 1.0 and -0.2 gives 0.0, while NaN
    // counts as unknown and gives no value. The last row has a usable 0.5 but still gets no bar,
    // because its state rules one out.
    for (const BarCase& row : {BarCase{State::downloading, 0.42, 0.42}, BarCase{State::queued, 1.7, 1.0},
                               BarCase{State::preparing, -0.2, 0.0}, BarCase{State::downloading, nan, std::nullopt},
                               BarCase{State::downloading, std::nullopt, std::nullopt},
                               BarCase{State::readyToDownload, 0.5, std::nullopt}}) {
        MediaDownload download = rowRecord(row.state);
        download.progress = row.progress;
        EXPECT_EQ(DownloadRowPresentation::progressBarValue(download), row.bar) << rawValue(row.state);
    }

    MediaDownload failed = rowRecord(State::failed);
    // The mixed capitals matter: the disk-full wording must be recognised in this form too, and is
    // replaced by the shared storage message rather than shown raw.
    failed.lastErrorMessage = "Write failed: No Space Left On Device";
    EXPECT_EQ(DownloadRowPresentation::failureText(failed), DownloadFailureMessage::insufficientStorage());
    // A message made of blanks counts as no message, so no empty failure line appears.
    failed.lastErrorMessage = "   ";
    EXPECT_EQ(DownloadRowPresentation::failureText(failed), std::nullopt);
    MediaDownload downloaded = rowRecord(State::downloaded);
    // An error left over from an earlier attempt stays in the record but is not shown once the
    // state is downloaded.
    downloaded.lastErrorMessage = "old failure";
    EXPECT_EQ(DownloadRowPresentation::failureText(downloaded), std::nullopt);
    EXPECT_EQ(DownloadRowPresentation::stateSymbol(State::downloaded), "checkmark.circle.fill");
    EXPECT_EQ(DownloadRowPresentation::stateSymbol(State::failed), "arrow.down.circle");

    // Ready and failed records count neither as saved nor as in progress, so three records give 1
    // and 0.
    std::vector<MediaDownload> list{rowRecord(State::downloaded), rowRecord(State::readyToDownload),
                                    rowRecord(State::failed)};
    EXPECT_EQ(DownloadRowPresentation::countsText(list), "1 saved \u00B7 0 in progress");
    // Deleting and selecting both count as in progress, which lifts the second number from 0 to 2
    // and leaves the saved count alone.
    list.push_back(rowRecord(State::deleting));
    list.push_back(rowRecord(State::selecting));
    EXPECT_EQ(DownloadRowPresentation::countsText(list), "1 saved \u00B7 2 in progress");
}

TEST(DownloadActionPresentation, TitleSymbolAndActivationForEveryState)
{
    // One row holds the inputs and the answer for a control that is not busy; the loop derives the
    // busy answer from it.
    struct Case {
        std::optional<State> state;
        bool isSeason;
        bool canPlayOffline;
        bool hasHandler;
        const char* title;
        const char* symbol;
        Activation activation;
    };
    // Playing offline needs the downloaded state, playable media and a handler together. Without
    // the handler the play symbol stays, but the title falls back to "Downloaded" and activation
    // to manage. The downloading row sets both flags and still gets no activation, so the state
    // decides first.
    const Case cases[] = {
        {std::nullopt, false, false, false, "Download", "arrow.down.circle", Activation::request},
        {std::nullopt, true, false, false, "Download season", "arrow.down.circle", Activation::request},
        {State::notDownloaded, false, false, false, "Download", "arrow.down.circle", Activation::request},
        {State::selecting, false, false, false, "Selecting streams", "arrow.down.circle", Activation::none},
        {State::queued, true, false, false, "Queued", "arrow.down.circle", Activation::none},
        {State::preparing, false, false, false, "Preparing download...", "arrow.down.circle", Activation::none},
        {State::readyToDownload, false, false, false, "Ready to download", "arrow.down.circle", Activation::manage},
        {State::downloading, false, true, true, "Downloading", "arrow.down.circle", Activation::none},
        {State::downloaded, false, true, true, "Play Offline", "play.circle.fill", Activation::playOffline},
        {State::downloaded, true, true, true, "Play Offline", "play.circle.fill", Activation::playOffline},
        {State::downloaded, false, true, false, "Downloaded", "play.circle.fill", Activation::manage},
        {State::downloaded, true, false, false, "Season downloaded", "checkmark.circle.fill", Activation::manage},
        {State::failed, false, false, false, "Retry Download", "arrow.clockwise", Activation::request},
        {State::cancelled, true, false, false, "Retry season download", "arrow.clockwise", Activation::request},
        {State::expired, false, false, false, "Retry Download", "arrow.clockwise", Activation::request},
        {State::deleting, false, false, false, "Deleting", "arrow.down.circle", Activation::none},
    };
    for (const Case& row : cases) {
        // Being busy must change neither title nor symbol; it removes the activation and so
        // disables the control.
        for (const bool busy : {false, true}) {
            DownloadActionPresentation::Inputs inputs;
            inputs.state = row.state;
            inputs.isBusy = busy;
            inputs.isSeason = row.isSeason;
            inputs.canPlayOffline = row.canPlayOffline;
            inputs.hasPlayOfflineHandler = row.hasHandler;
            const DownloadActionPresentation shown(inputs);
            const std::string name = std::string(row.state ? rawValue(*row.state) : "absent") + (busy ? " busy" : "");
            EXPECT_EQ(shown.title, row.title) << name;
            EXPECT_EQ(shown.symbol, row.symbol) << name;
            const Activation activation = busy ? Activation::none : row.activation;
            EXPECT_EQ(shown.activation, activation) << name;
            EXPECT_EQ(shown.isEnabled, activation != Activation::none) << name;
            // Progress display follows the state alone, so a busy control in an idle state shows
            // none. The expected value comes from isWorking itself, so this ties the two together
            // without fixing which states count as working.
            EXPECT_EQ(shown.showsProgress, DownloadActionPresentation::isWorking(row.state)) << name;
            // Any known state offers the manage entry, notDownloaded included; an absent state
            // without a record does not.
            EXPECT_EQ(shown.showsManage, row.state.has_value()) << name;
        }
    }
}

TEST(DownloadActionPresentation, ProgressStatusLineAndFailureTextComeFromTheRecord)
{
    MediaDownload record = rowRecord(State::downloading);
    // The lambda passes the address of the one shared record, so edits made between calls show up
    // in the next result. The state is given separately and may differ from the record's own,
    // which stays downloading throughout.
    const auto shown = [&](std::optional<State> state) {
        DownloadActionPresentation::Inputs inputs;
        inputs.state = state;
        inputs.download = &record;
        return DownloadActionPresentation(inputs);
    };
    EXPECT_TRUE(shown(std::nullopt).showsManage); // a record without a state still leads to the list
    EXPECT_EQ(shown(State::downloading).statusLine, std::nullopt); // no stage, no progress
    record.progress = 0.5;
    EXPECT_EQ(shown(State::downloading).progress, 0.5);
    EXPECT_EQ(shown(State::downloading).statusLine, "Downloading 50%");
    // Out-of-range progress is clamped here as it is for the card's bar, so 1.4 becomes 1.0.
    record.progress = 1.4;
    EXPECT_EQ(shown(State::downloading).progress, 1.0);
    record.progress = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(shown(State::downloading).progress, std::nullopt); // indeterminate
    EXPECT_EQ(shown(State::downloading).statusLine, std::nullopt);
    // Progress is still NaN at this point, so the status line for preparing can come only from the
    // stage. The stage remains set for the ready state as well, where no line is shown.
    record.stage = DownloadJobStage::remuxing;
    EXPECT_EQ(shown(State::preparing).statusLine, "Current stage: Remuxing");
    EXPECT_EQ(shown(State::readyToDownload).statusLine, std::nullopt);

    record.lastErrorMessage = "The server closed the connection.";
    EXPECT_EQ(shown(State::failed).failureText, "The server closed the connection.");
    EXPECT_EQ(shown(State::downloaded).failureText, std::nullopt);
    // Failure text is read from the record, so a failed state with no record attached has nothing
    // to show.
    DownloadActionPresentation::Inputs withoutRecord;
    withoutRecord.state = State::failed;
    EXPECT_EQ(DownloadActionPresentation(withoutRecord).failureText, std::nullopt);
}

} // namespace DownloadRowPresentationTests
} // namespace Vantrel
