/*
 * Checks how AdminRepository's wider calls reduce to the narrow ones that ScriptedAdminRepository
 * overrides. A table pairs each wide call with the line the narrow call should record, or with an
 * empty string when the call has to fail. The loop gives every row a fresh repository, starts the
 * call on the global pool and lets the main loop run it to the end. It then compares the recorded
 * lines and the executor flag, or inspects the URLError and checks that nothing was recorded.
 */
#include "client/admin/admin_scripted_repository.h"
#include "client/catalog/catalog_test_support.h"

#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Vantrel {
namespace {

using AdminTesting::ScriptedAdminRepository;
using AdminTesting::discard;
using Architecture::Task;
using Job = TorrentDownload;

/// Starts on the global pool, as a caller off the main executor would.
Task<void> fromThePool(std::function<Task<void>(AdminRepository&)> call, AdminRepository& repository)
{
    // Leaving the main executor first is what gives the later onMain check its meaning: the call
    // starts on the pool, so a recorded true shows that a hop back happened before the override
    // ran.
    co_await Architecture::hopTo(Architecture::globalExecutor());
    co_await call(repository);
}

// Rows are brace-initialised in member order: name, call, expected.
struct ContractRow {
    const char* name;
    // Takes the base class by reference so overload resolution sees AdminRepository's wider forms,
    // which the overrides in the derived class can hide.
    std::function<Task<void>(AdminRepository&)> call;
    /// The narrow call it became, or empty for the unsupported-address failure.
    std::string expected;
};

// Sets holding no value or one value are expected to become an absent or single optional, while
// two values have no narrow equivalent and must fail before any override is reached.
TEST(AdminRepositoryContract, WiderFormsNarrowWhenTheArgumentsFitAndOtherwiseFailWithoutSending)
{
    // Page 1, 20 per page, then a dash each for status, media type, item id and HLS status, and
    // [-] for the info hash.
    const std::string unfiltered = "fetchTorrentDownloads 1 20 - - - - [-]";
    const ContractRow rows[] = {
        {"one status, no media type",
         [](AdminRepository& r) {
             return discard(r.fetchTorrentDownloads(1, 20, std::set{Job::Status::queued}, std::set<Job::MediaType>{},
                                                    std::nullopt, std::nullopt, std::nullopt, false));
         },
         "fetchTorrentDownloads 1 20 queued - - - [-]"},
        {"two statuses",
         [](AdminRepository& r) {
             // Two statuses cannot fit one optional status, so no call may be recorded.
             return discard(r.fetchTorrentDownloads(1, 20, std::set{Job::Status::queued, Job::Status::failed},
                                                    std::set<Job::MediaType>{}, std::nullopt, std::nullopt,
                                                    std::nullopt, false));
         },
         ""},
        {"two media types",
         [](AdminRepository& r) {
             return discard(r.fetchTorrentDownloads(1, 20, std::set<Job::Status>{},
                                                    std::set{Job::MediaType::movie, Job::MediaType::show},
                                                    std::nullopt, std::nullopt, std::nullopt, true));
         },
         ""},
        {"empty sets",
         [](AdminRepository& r) {
             // The element types are spelled out because an empty set gives the compiler nothing
             // to deduce them from.
             return discard(r.fetchTorrentDownloads(1, 20, std::set<Job::Status>{}, std::set<Job::MediaType>{},
                                                    std::nullopt, std::nullopt, std::nullopt, false));
         },
         unfiltered},
        {"one of each and the other filters",
         [](AdminRepository& r) {
             // Every filter is filled to show that each lands in its own position. The two-space
             // info hash must arrive untouched, so the line ends in [  ] and not in [-].
             return discard(r.fetchTorrentDownloads(2, 5, std::set{Job::Status::failed}, std::set{Job::MediaType::show},
                                                    AdminTesting::idOf(3), Job::HLSStatus::packaging, "  ", true));
         },
         "fetchTorrentDownloads 2 5 failed show " + AdminTesting::idLine(3) + " packaging [  ]"},
        {"include failed",
         [](AdminRepository& r) {
             // The typed empty optional picks the form taking a single status. This row and the
             // next differ only in the last flag and expect the same line, so the flag must not
             // change the narrow call.
             return discard(r.fetchTorrentDownloads(1, 20, std::optional<Job::Status>(), std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, true));
         },
         unfiltered},
        {"include failed off",
         [](AdminRepository& r) {
             return discard(r.fetchTorrentDownloads(1, 20, std::optional<Job::Status>(), std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, false));
         },
         unfiltered},
        {"requests, one status and no media type",
         [](AdminRepository& r) {
             // The blanks around q are expected to survive, unlike the users query below, where a
             // blank-only text counts as no query.
             return discard(r.fetchRequests(2, 10, "es", std::set{MediaRequestStatus::failed},
                                            std::set<MediaRequestMediaType>{}, " q "));
         },
         "fetchRequests 2 10 [es] failed - [ q ]"},
        {"requests, empty sets",
         [](AdminRepository& r) {
             return discard(r.fetchRequests(1, 20, std::nullopt, std::set<MediaRequestStatus>{},
                                            std::set{MediaRequestMediaType::show}, std::nullopt));
         },
         "fetchRequests 1 20 [-] - show [-]"},
        {"requests, two media types",
         [](AdminRepository& r) {
             return discard(r.fetchRequests(1, 20, std::nullopt, std::set<MediaRequestStatus>{},
                                            std::set{MediaRequestMediaType::show, MediaRequestMediaType::movie},
                                            std::nullopt));
         },
         ""},
        {"activity, one type",
         [](AdminRepository& r) {
             // The recorded word is the raw value live_tv, not the enumerator's spelling liveTV.
             return discard(r.fetchAnalyticsActivity(1, 20, std::nullopt, AdminTesting::idOf(2),
                                                     std::set{AdminAnalyticsActivityFilter::liveTV}));
         },
         "fetchAnalyticsActivity 1 20 - " + AdminTesting::idLine(2) + " live_tv"},
        {"activity, no type",
         [](AdminRepository& r) {
             return discard(r.fetchAnalyticsActivity(1, 20, std::nullopt, std::nullopt,
                                                     std::set<AdminAnalyticsActivityFilter>{}));
         },
         "fetchAnalyticsActivity 1 20 - - -"},
        {"activity, two types",
         [](AdminRepository& r) {
             return discard(r.fetchAnalyticsActivity(
                 1, 20, std::nullopt, std::nullopt,
                 std::set{AdminAnalyticsActivityFilter::movie, AdminAnalyticsActivityFilter::error}));
         },
         ""},
        {"episode viewers",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsContentEpisodeViewers(AdminTesting::idOf(3), 1, 20)); },
         ""},
        {"users, blank query",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsUsers(2, 10, std::optional<std::string>(" \n\t "))); },
         "fetchAnalyticsUsers 2 10"},
        {"users, no query",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsUsers(2, 10, std::optional<std::string>())); },
         "fetchAnalyticsUsers 2 10"},
        {"users, lettered query",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsUsers(2, 10, std::optional<std::string>(" ada "))); },
         ""},
        {"sessions without a person",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsUserSessions(1, 25, std::nullopt)); },
         "fetchAnalyticsUserSessions 1 25"},
        {"sessions of a person",
         [](AdminRepository& r) { return discard(r.fetchAnalyticsUserSessions(1, 25, AdminTesting::idOf(1))); }, ""},
        {"playback history",
         [](AdminRepository& r) {
             // Fails even with every filter absent, so this call has no narrow form to fall back
             // on.
             return discard(r.fetchPlaybackHistory(1, 25, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
         },
         ""},
        {"create user", [](AdminRepository& r) { return discard(r.createUser({"a@b.c", "pw", std::nullopt})); }, ""},
        {"resume shutdown", [](AdminRepository& r) { return discard(r.resumeShutdown()); }, ""},
    };
    for (const ContractRow& row : rows) {
        // Adds the row name to any failure reported inside this iteration, since all rows share
        // the same assertions.
        SCOPED_TRACE(row.name);
        CatalogTesting::MainLoop main;
        ScriptedAdminRepository repository;
        // An empty expected string selects the failure branch.
        if (row.expected.empty()) {
            try {
                main.run(fromThePool(row.call, repository));
                // Reached only when the call completes without throwing; a different exception
                // type passes the catch below and fails the test by itself.
                ADD_FAILURE() << "succeeded";
            } catch (const VantrelNetwork::URLError& error) {
                EXPECT_EQ(error.errorCode(), VantrelNetwork::URLError::Code::unsupportedURL);
                EXPECT_EQ(error.code(), -1002);
                EXPECT_EQ(error.message(), "");
            }
            // Proves the failure came before any override ran, because record stores a line even
            // for calls that it makes fail.
            EXPECT_TRUE(repository.calls.empty());
        } else {
            main.run(fromThePool(row.call, repository));
            // Comparing whole vectors also rejects a second, unexpected narrow call.
            EXPECT_EQ(repository.calls, std::vector<std::string>{row.expected});
            EXPECT_EQ(repository.onMain, std::vector<bool>{true});
        }
    }
}

} // namespace
} // namespace Vantrel
