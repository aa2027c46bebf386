// The muted trailer preview's model over a recording driver, held grant and video-site answers,
// a manual clock and a run loop: where its streams come from, when it plays, resumes, loops,
// retries, gives up and renews, and that nothing stale reaches the screen.

#include "client/trailers/MacTrailerPreviewModel.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/account_test_support.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/recording_driver.h"
#include "network/core/NetworkError.h"
#include "platform/FileUserDefaults.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <boost/uuid/random_generator.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using Event = MacPlaybackDriverEvent;
using Model = MacTrailerPreviewModel;
using UUID = boost::uuids::uuid;
using Testing::RecordingDriver;
using Prepared = std::shared_ptr<MacPreparedPlayback>;

// Made once per run and shared by the items built below, so two calls with the same arguments
// describe the same trailer. The rows of the configure test that expect no restart rely on that.
const UUID assetID = boost::uuids::random_generator()();
constexpr const char* youtubeKey = "dQw4w9WgXcQ";

// Without a kind the item carries no playback metadata, which leaves the video site as its source.
// With one, the metadata also lists a single English audio track, and the server test later reads
// that back through hasAudioTrack.
VideoItem video(std::optional<std::string> kind, std::optional<std::string> site = "YouTube",
                std::optional<std::string> key = std::string(youtubeKey))
{
    std::optional<TrailerPlaybackMetadata> playback;
    if (kind) {
        playback = TrailerPlaybackMetadata(*kind, assetID, "trailer:x", {}, {TrailerAudioTrack(std::nullopt, "en", "English", "en", "2", false)});
    }
    return VideoItem(std::move(site), std::move(key), "Trailer", "Trailer", true, std::nullopt, "en", "US", 1080,
                     std::move(playback));
}
VideoItem serverVideo() { return video("hls"); }
VideoItem providerVideo() { return video(std::nullopt); }

// Gives a configuration with a base URL and no fallback, so a test that needs a fallback builds
// its own.
APIConfiguration server(const std::string& base = "https://api.example")
{
    return APIConfiguration(VantrelNetwork::URL(base));
}

/// An answer the test gives later.
template <class T>
struct Held {
    // What was asked for, the stream identifier of a grant or the video site key, so that a test
    // can check the request before answering it.
    std::string subject;
    // Set while the asker is suspended and empty once the request was answered or refused. The
    // fixture's destructor uses it to find the requests still open.
    std::optional<Architecture::Continuation<T>> waiting;

    // The exchange empties the slot before the asker resumes, so teardown will not resume it a
    // second time. Call it once per request: a second answer would dereference an empty optional.
    void answer(T value) { std::exchange(waiting, std::nullopt)->resume(std::move(value)); }
    template <class E>
    void refuse(E error)
    {
        std::exchange(waiting, std::nullopt)->resumeThrowing(std::move(error));
    }
};

// Everything asynchronous is under the test's control: requests park in grants and providers until
// answered, time moves when the manual clock is advanced, and queued work runs when the loop is
// drained. A typical test shows an item, answers the newest request, sends driver events and then
// checks the recorded calls, waits and log lines.
struct TrailerPreviewModelTest : ::testing::Test {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    UUID alice = boost::uuids::random_generator()();
    UUID bob = boost::uuids::random_generator()();
    // The model asks for this through a callback, so assigning it in the middle of a test switches
    // the signed-in user without telling the model. Tests use that to create owner mismatches.
    std::optional<UUID> active = alice;
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<TrailerPreviewMutePreference> mute = std::make_shared<TrailerPreviewMutePreference>(defaults, logger);
    std::vector<Held<TrailerStreamSession>> grants;
    std::vector<Held<Prepared>> providers;
    std::vector<Prepared> sources; // every source handed to the model, in order
    // Keeps each driver that was made, in order of creation, so calls stay readable after the
    // model has let go of a driver. A second model in the same test adds its drivers here too.
    std::vector<std::shared_ptr<RecordingDriver>> drivers;
    std::vector<std::string> forgotten;
    std::vector<std::chrono::nanoseconds> waits;
    std::shared_ptr<Model> model;

    Model::Collaborators collaborators()
    {
        Model::Collaborators c;
        c.activeOwner = [this] { return active; };
        // The continuation is parked rather than answered, which holds the model in its preparing
        // state until the test calls answer or refuse on the newest entry.
        c.issueSession = [this](TrailerPlaybackMetadata metadata) -> Architecture::Task<TrailerStreamSession> {
            co_return co_await Architecture::withContinuation<TrailerStreamSession>(
                [&](Architecture::Continuation<TrailerStreamSession> answer) {
                    grants.push_back({metadata.streamIdentifier, std::move(answer)});
                });
        };
        c.prepareProvider = [this](std::string key) -> Architecture::Task<Prepared> {
            co_return co_await Architecture::withContinuation<Prepared>(
                [&](Architecture::Continuation<Prepared> answer) { providers.push_back({key, std::move(answer)}); });
        };
        c.mute = mute;
        c.now = [this] { return clock->currentDate(); };
        c.wait = [this](std::chrono::nanoseconds delay) -> Architecture::Task<void> {
            // Noted before the sleep begins, so a test can read a retry or renewal delay while it
            // is still pending and then advance the clock by exactly that much.
            waits.push_back(delay);
            co_await clock->sleep(delay);
        };
        // An explicit value keeps the fixture's models independent of the process environment. The
        // snapshot test resets it to have the variable read instead.
        c.snapshotTesting = false;
        c.makeDriver = [this] {
            drivers.push_back(std::make_shared<RecordingDriver>());
            return drivers.back();
        };
        c.forgetSelections = [this](const std::string& key) { forgotten.push_back(key); };
        c.logger = logger;
        return c;
    }

    TrailerPreviewModelTest() { model = Model::make(collaborators()); }
    // The fixture's reference to the model goes first, then the open requests are refused so that
    // their suspended coroutines can finish. The last drain runs that work while the loop, the
    // clock and the vectors still exist, since members are destroyed only after this body.
    ~TrailerPreviewModelTest() override
    {
        model.reset();
        for (auto* held : {&grants}) {
            for (auto& grant : *held) {
                if (grant.waiting) {
                    grant.refuse(Architecture::CancellationError());
                }
            }
        }
        for (auto& provider : providers) {
            if (provider.waiting) {
                provider.refuse(Architecture::CancellationError());
            }
        }
        settle();
    }

    void settle() { loop.runUntilIdle(); }
    // Advancing the clock wakes sleepers, and draining the loop lets them act before the next
    // check. Tests that must activate the model before woken work runs advance the clock directly
    // instead.
    void advance(std::chrono::nanoseconds time)
    {
        clock->advance(time);
        settle();
    }
    void show(const VideoItem& item, bool isActive = true, const APIConfiguration& configuration = server())
    {
        model->configure(item, configuration, isActive);
        settle();
    }
    // Both times count from the clock's present, not from each other: 600 s with a renewal of 300
    // s gives an end at now + 600 s and a renewal at now + 300 s.
    TrailerStreamSession grant(std::chrono::seconds expiresIn, std::optional<std::chrono::seconds> renewIn = std::nullopt,
                               const std::string& name = "master")
    {
        const auto now = clock->currentDate();
        return TrailerStreamSession(VantrelNetwork::URL("https://api.example/api/trailers/x/stream/" + name + ".m3u8"),
                                    now + expiresIn, renewIn ? std::optional(now + *renewIn) : std::nullopt);
    }
    // Answers the newest grant request, which must exist and still be open. The default of 600 s
    // leaves plenty of room above the five second minimum and the thirty second renewal margin.
    void answerGrant(std::chrono::seconds expiresIn = 600s, std::optional<std::chrono::seconds> renewIn = std::nullopt)
    {
        grants.back().answer(grant(expiresIn, renewIn));
        settle();
    }
    // The source is recorded here so that a test can later check that it was retired. It states
    // that it has no audio track, unlike the server items, which lets the fail-over test see
    // hasAudioTrack change.
    Prepared providerSource(const std::string& name = "site")
    {
        sources.push_back(MacPreparedPlayback::make(MacPreparedPlayback::Parameters{
            .url = VantrelNetwork::URL("https://video.example/" + name + ".m3u8"), .hasAudioTrack = false}));
        return sources.back();
    }
    void answerProvider(const std::string& name = "site")
    {
        providers.back().answer(providerSource(name));
        settle();
    }
    // The newest driver made, which is not necessarily the fixture model's own when a test runs
    // two models.
    RecordingDriver& driver() { return *drivers.back(); }
    // Delivers the event through the handler the newest driver holds now. To act as an earlier
    // load, a test has to copy the handler before the next load.
    void send(Event event)
    {
        driver().handler(event);
        settle();
    }
    void fail(MacPlaybackIssue issue = MacPlaybackIssue::playbackFailed()) { send(Event{Event::Failed{std::move(issue)}}); }
    /// The renderer reports the first frame of the published player.
    void firstFrame()
    {
        // Passes the model's own current player and generation, the one pairing it accepts. A
        // player must be published, or the optional is dereferenced while empty.
        model->displayBecameReady(*model->player.get(), model->displayGeneration.get());
        settle();
    }
    std::vector<std::string> lines() const { return logger->lines(); }
    std::vector<std::string> loads() const
    {
        std::vector<std::string> result;
        for (const auto& d : drivers) {
            for (const auto& call : d->calls) {
                if (call.rfind("load ", 0) == 0) {
                    result.push_back(call.substr(5));
                }
            }
        }
        return result;
    }
};

// MARK: The sound choice

TEST_F(TrailerPreviewModelTest, TheStoredSoundChoiceCountsOnlyAsABooleanAndEveryPreviewFollowsAPress)
{
    // Anything but a stored boolean counts as muted. The integer 0 and the text "false" are the
    // telling rows, because a lenient conversion would read both as sound on.
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        bool muted;
    };
    const Case cases[] = {
        {"false", DefaultsValue(false), false},
        {"true", DefaultsValue(true), true},
        {"absent", std::nullopt, true},
        {"an integer", DefaultsValue(std::int64_t{0}), true},
        {"a text", DefaultsValue(std::string("false")), true},
    };
    for (const Case& c : cases) {
        InMemoryUserDefaults store;
        store.setValue(TrailerPreviewMutePreference::key, c.stored);
        EXPECT_EQ(TrailerPreviewMutePreference::storedChoice(store), c.muted) << c.name;
    }

    // Two previews (two windows) over the one preference.
    auto other = Model::make(collaborators());
    EXPECT_TRUE(model->isMuted.get());
    // One preview takes the video site and the other a server grant, so drivers[0] belongs to the
    // fixture's model and drivers[1] to the other one.
    show(providerVideo());
    answerProvider();
    other->configure(serverVideo(), server(), true);
    settle();
    answerGrant();
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_EQ(drivers[0]->calls.back(), "mute on") << "a new player takes the choice";

    model->setMuted(false);
    settle();
    EXPECT_FALSE(other->isMuted.get());
    EXPECT_EQ(drivers[0]->calls.back(), "mute off");
    EXPECT_EQ(drivers[1]->calls.back(), "mute off") << "the other window's preview follows at once";
    EXPECT_EQ(defaults->value(TrailerPreviewMutePreference::key), DefaultsValue(false));
    // The second press repeats the first value. A total of two writes therefore shows that the
    // repeat was written, and also that creating the models and loading players wrote nothing.
    model->setMuted(false);
    EXPECT_EQ(defaults->writeCount(), 2u) << "written also when unchanged";
}

TEST_F(TrailerPreviewModelTest, AFailedWriteKeepsTheChoiceForTheRunAndIsLoggedOnce)
{
    defaults->setFailsWrites(true);
    // Each call changes the value, so three writes fail while one log line is expected. Ending on
    // false matters: it differs from the muted default, so it can only come from the choice kept
    // in memory.
    model->setMuted(false);
    model->setMuted(true);
    model->setMuted(false);
    EXPECT_FALSE(model->isMuted.get());
    EXPECT_FALSE(mute->isMuted().get());
    const auto logged = lines();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.find("could not be saved") != std::string::npos; }),
              1);
}

TEST(TrailerPreviewMutePreference, TheChoiceSurvivesARelaunchOverTheSameFolder)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::ScratchFolder folder;
    {
        TrailerPreviewMutePreference first(std::make_shared<FileUserDefaults>(folder.path(), "standard"), nullptr);
        EXPECT_TRUE(first.isMuted().get()) << "first launch: muted";
        first.set(false);
    }
    // The first preference and its store were destroyed at the end of the block above, so the
    // unmuted value has to come from the folder.
    TrailerPreviewMutePreference second(std::make_shared<FileUserDefaults>(folder.path(), "standard"), nullptr);
    EXPECT_FALSE(second.isMuted().get());
}

// MARK: When it plays

TEST_F(TrailerPreviewModelTest, OnlyTheExactSnapshotValueKeepsThePreviewFromPlaying)
{
    struct Case {
        std::optional<std::string> value;
        bool plays;
    };
    // The comparison is with the text "1" exactly. "true", "yes" and an empty value leave the
    // preview playing, just as an unset variable does.
    const Case cases[] = {{"1", false}, {"true", true}, {"yes", true}, {"", true}, {std::nullopt, true}};
    for (const Case& c : cases) {
        Testing::ScopedEnvironmentVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", c.value);
        auto c2 = collaborators();
        // With no explicit value the model falls back to the environment variable set above, so
        // this must happen before the model is made.
        c2.snapshotTesting.reset();
        auto preview = Model::make(c2);
        // Requests pile up across the rows, so each row compares with the count taken just before
        // it rather than with zero.
        const std::size_t asked = providers.size();
        preview->configure(providerVideo(), server(), true);
        settle();
        EXPECT_EQ(preview->isActive(), c.plays) << c.value.value_or("unset");
        EXPECT_EQ(providers.size() > asked, c.plays) << c.value.value_or("unset");
        preview->stop();
        settle();
    }
}

TEST_F(TrailerPreviewModelTest, ConfigureStartsOverOnlyForAnotherVideoServerOrUser)
{
    show(serverVideo());
    ASSERT_EQ(grants.size(), 1u);
    answerGrant();
    struct Case {
        const char* name;
        VideoItem video;
        APIConfiguration configuration;
        std::optional<UUID> user;
        bool startsOver;
    };
    // The same kind and site with a different key, which is enough to make it another trailer.
    const VideoItem another = video("hls", "YouTube", "AAAAAAAAAAA");
    // Shares the base URL with server() and differs only in having a fallback, which shows that
    // the comparison looks at the base URL and not at the whole configuration.
    const APIConfiguration withFallback(VantrelNetwork::URL("https://api.example"), VantrelNetwork::URL("https://fallback.example"));
    // Each row changes one thing from the row before.
    const Case cases[] = {
        {"same video, base URL and user", serverVideo(), server(), alice, false},
        {"another configuration with the same base URL", serverVideo(), withFallback, alice, false},
        {"another user signed in", serverVideo(), server(), bob, true},
        {"the same again", serverVideo(), server(), bob, false},
        {"another trailer", another, server(), bob, true},
        {"another server", another, server("https://other.example"), bob, true},
    };
    for (const Case& c : cases) {
        // Set before configure, which is where the model notices that the owner is no longer the
        // one it started for.
        active = c.user;
        const std::size_t asked = grants.size();
        const auto before = model->player.get();
        show(c.video, true, c.configuration);
        EXPECT_EQ(grants.size() > asked, c.startsOver) << c.name;
        if (!c.startsOver) {
            EXPECT_EQ(model->player.get(), before) << c.name;
        } else {
            // The new request has to be answered here so that the next row starts with a published
            // player. Otherwise a row that expects no restart would compare two missing players
            // and prove little.
            answerGrant();
        }
    }
}

TEST_F(TrailerPreviewModelTest, AnActivationThatCannotStartOnlyRecordsThatThePreviewMayPlay)
{
    // No video, nobody signed in.
    model->configure(std::nullopt, server(), true);
    settle();
    EXPECT_TRUE(model->isActive());
    active.reset();
    show(providerVideo());
    EXPECT_TRUE(model->isActive());
    EXPECT_TRUE(providers.empty());

    // A preparation running, a retry waiting, recovery given up: a new activation adds nothing.
    active = alice;
    show(providerVideo());
    ASSERT_EQ(providers.size(), 1u);
    model->setActive(true);
    settle();
    EXPECT_EQ(providers.size(), 1u) << "preparing";
    // A failed preparation schedules the first retry one second later. Until that second has
    // passed, the repeated activation below must not start a preparation of its own.
    providers.back().refuse(MacPlaybackIssue::preparationFailed());
    settle();
    model->setActive(true);
    settle();
    EXPECT_EQ(providers.size(), 1u) << "a retry is waiting";
    advance(1s);
    ASSERT_EQ(providers.size(), 2u);
    // A private video cannot be recovered on a trailer that only the video site has, so this ends
    // recovery instead of scheduling the second retry.
    providers.back().refuse(MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::privateVideo));
    settle();
    EXPECT_TRUE(model->recoveryExhausted());
    model->setActive(true);
    settle();
    EXPECT_EQ(providers.size(), 2u) << "given up";
    // The hold clears the given-up state. Setting the preview active twice in a row, as above,
    // does not, because there is no hold in between.
    model->setActive(false);
    model->setActive(true);
    settle();
    EXPECT_EQ(providers.size(), 3u) << "a hold and a new activation try again";
}

TEST_F(TrailerPreviewModelTest, TheServerStreamsHLSTrailersAndAGrantMustOutliveFiveSeconds)
{
    struct Case {
        const char* name;
        VideoItem item;
        bool server;
    };
    // The kind is matched without regard to case. Metadata of another kind, such as dash, does not
    // lead to a grant and is treated like having no metadata.
    const Case kinds[] = {{"HLS", video("HLS"), true}, {"hls", video("hls"), true}, {"dash", video("dash"), false}, {"none", providerVideo(), false}};
    for (const Case& c : kinds) {
        const std::size_t grantsBefore = grants.size();
        const std::size_t providersBefore = providers.size();
        show(c.item);
        EXPECT_EQ(grants.size() > grantsBefore, c.server) << c.name;
        EXPECT_EQ(providers.size() > providersBefore, !c.server) << c.name;
        model->stop();
        settle();
    }

    // Exactly 5 s left is refused as an invalid source (and the video site is tried instead);
    // 6 s plays the grant.
    show(serverVideo());
    // The limit is strict, more than five seconds must be left. The refused grant leads to a video
    // site request within the same attempt, without a retry wait in between.
    answerGrant(5s);
    EXPECT_TRUE(loads().empty());
    ASSERT_FALSE(providers.empty());
    EXPECT_EQ(providers.back().subject, youtubeKey);
    model->stop();
    settle();
    show(serverVideo());
    answerGrant(6s);
    EXPECT_THAT(loads(), ElementsAre("https://api.example/api/trailers/x/stream/master.m3u8"));
    EXPECT_TRUE(model->hasAudioTrack.get()) << "the metadata lists an audio track";
    EXPECT_TRUE(model->player.get().has_value());
    EXPECT_EQ(model->displayGeneration.get(), model->displayGeneration.get());
}

TEST_F(TrailerPreviewModelTest, AHeldPlayerResumesWhileItsSourceIsFreshAndIsPreparedAgainAfterwards)
{
    struct Case {
        const char* name;
        bool server;
        std::chrono::seconds held;
        bool resumes;
    };
    // A video site source stays fresh for less than 180 s. A grant is judged by what remains: 600
    // - 594 leaves 6 s and resumes, while 600 - 595 leaves 5 s and falls under the same limit as a
    // new grant.
    const Case cases[] = {
        {"video site, 179 s", false, 179s, true},
        {"video site, 180 s", false, 180s, false},
        {"grant with 6 s left", true, 594s, true},
        {"grant with 5 s left", true, 595s, false},
    };
    for (const Case& c : cases) {
        model->stop();
        settle();
        show(c.server ? serverVideo() : providerVideo());
        c.server ? answerGrant(600s) : answerProvider();
        // A first frame ends the twelve second startup watchdog, so the long jump of the clock
        // below tests the age of the source and not a startup time-out.
        firstFrame();
        model->setActive(false);
        settle();
        EXPECT_EQ(driver().calls.back(), "pause") << c.name;
        const std::size_t asked = grants.size() + providers.size();
        // The clock is moved without draining the loop, so the activation is the first thing the
        // model sees after the jump.
        clock->advance(c.held);
        model->setActive(true);
        settle();
        EXPECT_EQ(grants.size() + providers.size() > asked, !c.resumes) << c.name;
        if (c.resumes) {
            EXPECT_EQ(driver().calls.back(), "play 1.00") << c.name;
        }
    }
}

TEST_F(TrailerPreviewModelTest, OnlyTheCurrentPlayersFirstFrameInItsGenerationCounts)
{
    show(serverVideo());
    answerGrant();
    const MacTrailerPreviewPlayer first = *model->player.get();
    const UUID firstGeneration = model->displayGeneration.get();
    fail(); // over to the video site: a new player in the same driver
    answerProvider("second");
    ASSERT_NE(*model->player.get(), first);
    EXPECT_EQ(model->player.get()->driver, first.driver) << "the driver is reused";
    EXPECT_NE(model->displayGeneration.get(), firstGeneration);

    // The three wrong pairings in turn: old player with old generation, old player with new
    // generation, and new player with old generation. Both parts have to match, because the driver
    // is reused and cannot tell the two players apart.
    model->displayBecameReady(first, firstGeneration);
    model->displayBecameReady(first, model->displayGeneration.get());
    model->displayBecameReady(*model->player.get(), firstGeneration);
    EXPECT_FALSE(model->isReadyToDisplay.get());
    // Player and generation are right this time, and only the owner differs. The model therefore
    // checks the owner when the frame arrives, and the same call succeeds once alice is back.
    active = bob;
    firstFrame();
    EXPECT_FALSE(model->isReadyToDisplay.get()) << "another user signed in";
    active = alice;
    firstFrame();
    EXPECT_TRUE(model->isReadyToDisplay.get());
}

TEST_F(TrailerPreviewModelTest, EverySourceThatArrivesTooLateIsRetired)
{
    struct Case {
        const char* name;
        std::function<void(TrailerPreviewModelTest&)> meanwhile;
    };
    // Each action makes the running video site request obsolete while it is still unanswered. The
    // last one asks for a grant and not for another provider, so providers.back() below is still
    // the obsolete request.
    const Case cases[] = {
        {"held", [](TrailerPreviewModelTest& t) { t.model->setActive(false); }},
        {"stopped", [](TrailerPreviewModelTest& t) { t.model->stop(); }},
        {"another user", [](TrailerPreviewModelTest& t) { t.active = t.bob; }},
        {"another trailer", [](TrailerPreviewModelTest& t) { t.model->configure(serverVideo(), server(), true); }},
    };
    for (const Case& c : cases) {
        active = alice;
        model->stop();
        settle();
        show(providerVideo());
        c.meanwhile(*this);
        settle();
        Held<Prepared>& held = providers.back();
        const Prepared late = providerSource("late");
        held.answer(late);
        settle();
        // A late source must be retired and not merely ignored, since no player will take it over
        // and nothing else would release it.
        EXPECT_TRUE(late->isRetired()) << c.name;
        EXPECT_THAT(loads(), Not(Contains("https://video.example/late.m3u8"))) << c.name;
    }

    // A source replaced by the next one, and the last one at stop, are retired too.
    active = alice;
    model->stop();
    show(providerVideo());
    answerProvider("one");
    fail();
    advance(1s);
    answerProvider("two");
    model->stop();
    // Covers the four late sources as well as "one" and "two". There is no drain after stop, so
    // the retirement of "two" has to happen within the call itself.
    EXPECT_TRUE(std::all_of(sources.begin(), sources.end(), [](const Prepared& s) { return s->isRetired(); }));
}

// MARK: Events, retries and renewal

TEST_F(TrailerPreviewModelTest, RetriesWaitOneFourTwelveThenSixtySecondsAndAFirstFrameStartsTheCountAgain)
{
    // No player is ever published in the loop, so the attempt count keeps rising: failures 1 to 5
    // wait 1, 4, 12, 60 and 60 s. The wait after the fifth failure leads to the sixth request,
    // which answerProvider then fulfils.
    show(providerVideo());
    std::vector<std::chrono::nanoseconds> retryWaits;
    for (int failure = 0; failure < 5; ++failure) {
        providers.back().refuse(MacPlaybackIssue::preparationFailed());
        settle();
        retryWaits.push_back(waits.back());
        advance(waits.back());
    }
    EXPECT_EQ(retryWaits, (std::vector<std::chrono::nanoseconds>{1s, 4s, 12s, 60s, 60s}));
    // The source reads server although the video site was asked. In these tests it reads provider
    // only after a video site source has been handed to a driver, as in the line checked further
    // down.
    EXPECT_THAT(lines(), ElementsAre("INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=1",
                                     "INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=2",
                                     "INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=3",
                                     "INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=4",
                                     "INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=5"));
    answerProvider();
    firstFrame();
    fail();
    EXPECT_EQ(waits.back(), 1s);
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=provider issue=playback_failed attempt=1");
    EXPECT_EQ(logger->records().back().category, "MacTrailerPreview");
}

TEST_F(TrailerPreviewModelTest, VideoSiteRefusalsGiveUpUnlessTheServerHostsTheTrailer)
{
    // A trailer only the video site has: an age restriction ends it at once.
    show(providerVideo());
    // The refusal is terminal here because the item has no server stream to fall back on. It stops
    // with attempts=0, so not even one retry was scheduled.
    providers.back().refuse(MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::ageRestricted));
    settle();
    EXPECT_TRUE(model->recoveryExhausted());
    EXPECT_EQ(lines().back(),
              "INFO Trailer preview recovery stopped source=server issue=trailer_ageRestricted attempts=0 apiAuthentication=false");

    // An HTML parse error is retried like any other failure.
    model->stop();
    show(providerVideo());
    providers.back().refuse(MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::htmlParseError));
    settle();
    EXPECT_FALSE(model->recoveryExhausted());
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=server issue=trailer_htmlParseError attempt=1");

    // A server-hosted trailer: the restriction is remembered and the retries stay on the server.
    model->stop();
    show(serverVideo());
    // A status of 500 is an ordinary server failure and leads to the video site at once. A 401 is
    // handled differently, as the next test shows.
    grants.back().refuse(VantrelNetwork::NetworkError::badStatus(500, std::nullopt));
    settle();
    ASSERT_EQ(providers.back().subject, youtubeKey) << "the server failed: the video site is tried";
    providers.back().refuse(MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::regionBlocked));
    settle();
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=server issue=trailer_regionBlocked attempt=1");
    // The second server failure is the same as the first, so an unchanged count shows that the
    // remembered region block suppressed the fallback. The attempt count still moves on from 1 to
    // 2.
    const std::size_t providerAsks = providers.size();
    advance(1s);
    grants.back().refuse(VantrelNetwork::NetworkError::badStatus(500, std::nullopt));
    settle();
    EXPECT_EQ(providers.size(), providerAsks) << "no fallback while the restriction is known";
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=server issue=playback_preparation_failed attempt=2");
}

TEST_F(TrailerPreviewModelTest, NoUsableKeyAndARefusedGrantGiveUpAtOnce)
{
    // A key of blanks counts as no key. The model gives up without asking the video site, because
    // a retry would meet the same item again.
    show(video(std::nullopt, "YouTube", "   "));
    EXPECT_TRUE(providers.empty());
    EXPECT_EQ(lines().back(),
              "INFO Trailer preview recovery stopped source=server issue=playback_source_invalid attempts=0 apiAuthentication=false");
    model->stop();
    // The default key is usable here, so the site name alone makes the item unplayable.
    show(video(std::nullopt, "Vimeo"));
    EXPECT_TRUE(model->recoveryExhausted());

    model->stop();
    show(serverVideo());
    // Being refused for lack of authentication ends recovery even though the item has a usable
    // video site key. The flag apiAuthentication=true in the log sets this apart from the other
    // terminal cases.
    grants.back().refuse(VantrelNetwork::NetworkError::badStatus(401, std::nullopt));
    settle();
    EXPECT_TRUE(providers.empty()) << "a refused grant never falls back";
    EXPECT_TRUE(model->recoveryExhausted());
    EXPECT_EQ(lines().back(),
              "INFO Trailer preview recovery stopped source=server issue=missing_session attempts=0 apiAuthentication=true");
}

TEST_F(TrailerPreviewModelTest, PlayerEventsPlayMuteLoopAndFailOver)
{
    show(serverVideo());
    answerGrant();
    send(Event{Event::Ready{}});
    // The first mute comes with the load and the second with the ready event, which also starts
    // playback. Muting again before play keeps a player from starting with the wrong sound choice.
    EXPECT_THAT(driver().calls, ElementsAre("load https://api.example/api/trailers/x/stream/master.m3u8", "mute on", "mute on",
                                            "play 1.00"));

    // The end of the trailer: back to the start and on; a seek that does not land retries.
    driver().seekResults = {true, false};
    send(Event{Event::Completed{}});
    EXPECT_THAT(driver().calls, Contains("seek 0"));
    EXPECT_EQ(driver().calls.back(), "play 1.00");
    send(Event{Event::Completed{}});
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=server issue=playback_resume_seek_failed attempt=1");
    advance(1s);
    answerGrant();

    // A server source failing in the player switches to the video site once.
    fail();
    // The switch happens without a retry wait, and the failing player is paused while the video
    // site's source is being prepared.
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(driver().calls.back(), "pause");
    answerProvider();
    EXPECT_EQ(loads().back(), "https://video.example/site.m3u8");
    EXPECT_FALSE(model->hasAudioTrack.get());
    // Its own failure goes to recovery, after forgetting the video site's remembered streams.
    fail();
    EXPECT_THAT(forgotten, ElementsAre(youtubeKey));
    // The attempt is 2 because the failed seek used the first one and no first frame was reported
    // since. The wait for attempt 2 is four seconds, which is why the clock moves by 4 s next.
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=provider issue=playback_failed attempt=2");

    // An authentication failure of the player is retried, not terminal.
    advance(4s);
    answerGrant();
    // The issue is the same missing_session that a refused grant gives, but here it comes from a
    // player that already had a grant. A retry asks for a new grant, so it is worth making.
    fail(MacPlaybackIssue::authenticationRequired());
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=server issue=missing_session attempt=3");
}

TEST_F(TrailerPreviewModelTest, APlayerThatFailsInsideItsLoadIsRetriedWithoutBeingPublished)
{
    auto made = collaborators();
    made.makeDriver = [this] {
        drivers.push_back(std::make_shared<RecordingDriver>());
        // Set before the model receives the driver, so the failure strikes during the load, before
        // the player has been published.
        drivers.back()->loadFailure = MacPlaybackIssue::playbackFailed();
        return drivers.back();
    };
    // Replaces the fixture's model, because the driver factory is fixed when a model is made.
    model = Model::make(made);
    show(providerVideo());
    answerProvider();
    EXPECT_FALSE(model->player.get().has_value()) << "the failed player is not shown";
    EXPECT_TRUE(sources.back()->isRetired());
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=provider issue=playback_failed attempt=1");
    advance(1s);
    EXPECT_EQ(providers.size(), 2u);
}

TEST_F(TrailerPreviewModelTest, TheFirstFrameWatchdogFailsAfterTwelveSeconds)
{
    show(providerVideo());
    answerProvider();
    // One second short of the limit the player is still published, and the next second completes
    // the twelve.
    advance(11s);
    EXPECT_TRUE(model->player.get().has_value());
    advance(1s);
    EXPECT_THAT(forgotten, ElementsAre(youtubeKey)) << "a time-out of the video site's streams forgets them too";
    EXPECT_EQ(lines().back(), "INFO Trailer preview retry scheduled source=provider issue=playback_startup_timeout attempt=1");
    EXPECT_FALSE(model->player.get().has_value());

    advance(1s);
    answerProvider();
    firstFrame();
    // Five times the watchdog's limit, so a watchdog that was still running would have removed the
    // player.
    advance(60s);
    EXPECT_TRUE(model->player.get().has_value()) << "a first frame ends the watchdog";
}

TEST_F(TrailerPreviewModelTest, AServerGrantIsRenewedThirtySecondsBeforeItEndsOrWhenAskedEarlier)
{
    struct Case {
        const char* name;
        std::chrono::seconds expiresIn;
        std::optional<std::chrono::seconds> renewIn;
        std::chrono::nanoseconds renewedAfter;
    };
    // The wait is the earlier of the requested renewal and thirty seconds before the end, but at
    // least one second. So 600 - 30 gives 570, a request for 300 wins over 570, 20 - 30 is
    // negative and becomes 1, and a request for 900 loses to 570.
    const Case cases[] = {
        {"600 s", 600s, std::nullopt, 570s},
        {"renew after 300 s", 600s, 300s, 300s},
        {"20 s", 20s, std::nullopt, 1s},
        {"renew after the end", 600s, 900s, 570s},
    };
    for (const Case& c : cases) {
        model->stop();
        settle();
        show(serverVideo());
        answerGrant(c.expiresIn, c.renewIn);
        firstFrame();
        // The renewal is scheduled by the ready event. With the first frame already reported, its
        // delay is the last entry in waits.
        send(Event{Event::Ready{}});
        EXPECT_EQ(waits.back(), c.renewedAfter) << c.name;
        const std::size_t asked = grants.size();
        advance(c.renewedAfter);
        EXPECT_EQ(grants.size(), asked + 1) << c.name;
        EXPECT_EQ(lines().back(), "INFO Trailer preview renewing server grant") << c.name;
        answerGrant();
        // Loads add up over the rows, two in each: the first grant and its renewal. The pointer
        // difference plus one is the row number, so the third row expects six.
        EXPECT_EQ(loads().size(), 2u * (&c - cases + 1)) << c.name << ": a new player";
    }
}

TEST_F(TrailerPreviewModelTest, StaleHeldOrForeignEventsChangeNothing)
{
    show(serverVideo());
    answerGrant();
    firstFrame();
    const auto first = drivers.back();
    // Copied now because the renewal below loads again. Calling this copy later acts as the
    // earlier load reporting late.
    auto staleHandler = first->handler;

    // Held: ready only mutes.
    model->setActive(false);
    settle();
    // Clearing the calls makes the next check cover the held ready event alone. It may apply the
    // sound choice but must neither play nor schedule a renewal.
    first->calls.clear();
    const std::size_t waitCount = waits.size();
    send(Event{Event::Ready{}});
    EXPECT_THAT(first->calls, ElementsAre("mute on"));
    EXPECT_EQ(waits.size(), waitCount) << "no renewal while held";

    // Another user: ignored.
    model->setActive(true);
    settle();
    active = bob;
    first->calls.clear();
    send(Event{Event::Failed{MacPlaybackIssue::playbackFailed()}});
    // A failure of a live server source would ask the video site, as the fail-over test shows, so
    // an empty list proves that the event was dropped. The stale failure at the end is judged the
    // same way.
    EXPECT_TRUE(providers.empty());
    EXPECT_TRUE(first->calls.empty());
    active = alice;

    // A renewal loads a new player; the old load's failure is ignored.
    send(Event{Event::Ready{}});
    // The default grant lasts 600 s, so its renewal comes due after 570 s.
    advance(570s);
    answerGrant();
    staleHandler(Event{Event::Failed{MacPlaybackIssue::playbackFailed()}});
    settle();
    EXPECT_TRUE(providers.empty());
    EXPECT_TRUE(model->player.get().has_value());
}

TEST_F(TrailerPreviewModelTest, AHoldCancelsAScheduledRetryAndTheNextActivationStartsAfresh)
{
    show(providerVideo());
    providers.back().refuse(MacPlaybackIssue::preparationFailed());
    settle();
    advance(1s);
    providers.back().refuse(MacPlaybackIssue::preparationFailed());
    settle();
    EXPECT_EQ(model->recoveryAttempt(), 2);
    // The second retry would come after four seconds. The hold has to cancel it, and the sixty
    // seconds below go well past that point.
    model->setActive(false);
    settle();
    advance(60s);
    EXPECT_EQ(providers.size(), 2u) << "the retry was cancelled";
    model->setActive(true);
    settle();
    EXPECT_EQ(providers.size(), 3u);
    // The hold also resets the count from 2 to 0, so a failure after this activation would again
    // wait one second.
    EXPECT_EQ(model->recoveryAttempt(), 0);
}

TEST_F(TrailerPreviewModelTest, FailuresOfAHeldPreviewRetirePlaybackWithoutARetry)
{
    show(providerVideo());
    answerProvider();
    model->setActive(false);
    settle();
    // The player can still fail while it is paused. It is stopped and withdrawn and the remembered
    // streams are forgotten, but no attempt is counted, since the next activation prepares a new
    // source anyway.
    fail();
    EXPECT_FALSE(model->player.get().has_value());
    EXPECT_THAT(driver().calls, Contains("stop"));
    EXPECT_TRUE(model->recoveryAttempt() == 0 && !model->recoveryExhausted());
    EXPECT_THAT(forgotten, ElementsAre(youtubeKey));
}

} // namespace
} // namespace Vantrel
