#pragma once

// Response bodies of the server's admin analytics answers, as tests, fuzz seeds and benchmarks
// need them: every shape the client accepts, with any number of rows. Rows mix flat and nested
// forms and snake-case and camel-case keys, some carry diagnostics, and the text depends only on
// the arguments (a seeded generator), so a body is the same on every run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace TestSupport::AdminAnalyticsBodies {

/// How a generated body varies: `seed` picks key spellings, shapes and values; `diagnosticsShare`
/// is the share of rows (0 to 1) whose events or activity items carry diagnostics.
struct Variation {
    std::uint64_t seed = 1;
    double diagnosticsShare = 0.5;
};

// Content, activity and errors.
std::string overview(Variation variation = {});
std::string activityFeed(std::size_t rows, Variation variation = {});
std::string movieListPage(std::size_t rows, Variation variation = {});
std::string showListPage(std::size_t rows, Variation variation = {});

/// The shapes of a movie's viewer page.
enum class MovieViewerShape { bareArray, items, viewers, users, content, flatSummary, viewersMetadata, topLevelPaging };
std::string movieViewerPage(MovieViewerShape shape, std::size_t rows, Variation variation = {});
/// The shapes of a show's episode page.
enum class ShowEpisodesShape { bareArray, items, episodes, content, topLevelPaging };
std::string showEpisodesPage(ShowEpisodesShape shape, std::size_t rows, Variation variation = {});
std::string episodeViewerPage(std::size_t rows, Variation variation = {});

std::string errorSummary(Variation variation = {});
/// Flat and wrapped events mixed.
std::string errorEventsPage(std::size_t rows, Variation variation = {});
std::string errorDetail(bool wrapped, Variation variation = {});

// People and sessions.
std::string userListPage(std::size_t rows, Variation variation = {});
std::string userDetail(Variation variation = {});
std::string movieProgressPage(std::size_t rows, Variation variation = {});
std::string episodeProgressPage(std::size_t rows, Variation variation = {});
std::string watchlistMoviesPage(std::size_t rows, Variation variation = {});
std::string watchlistShowsPage(std::size_t rows, Variation variation = {});
std::string sessionsPage(std::size_t rows, Variation variation = {});
std::string timelinePage(std::size_t events, Variation variation = {});
std::string sessionDetail(std::size_t appRuns, std::size_t events, Variation variation = {});
/// Each item with a latest event and, for most, a last playing event.
std::string playbackHistoryPage(std::size_t rows, Variation variation = {});
std::string devicesPage(std::size_t rows, Variation variation = {});

} // namespace TestSupport::AdminAnalyticsBodies
