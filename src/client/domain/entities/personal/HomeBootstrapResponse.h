#pragma once

// The home screen's content in one versioned response: seven sections, each with its own state,
// freshness window and failure, and the merging of partial responses into one snapshot.

#include "client/domain/entities/movie/MovieListPage.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/recommendations/RecommendedTitles.h"
#include "client/domain/entities/show/PersonalShowItems.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// A home section. The raw values name the sections in requests and responses.
enum class HomeBootstrapSectionID {
    trendingMovies,
    continueWatching,
    recentMovies,
    movieWatchlist,
    showWatchlist,
    recommendedMovies,
    recommendedShows,
};

/// Every section in declaration order.
inline constexpr std::array<HomeBootstrapSectionID, 7> allHomeBootstrapSectionIDs{
    HomeBootstrapSectionID::trendingMovies,    HomeBootstrapSectionID::continueWatching,
    HomeBootstrapSectionID::recentMovies,      HomeBootstrapSectionID::movieWatchlist,
    HomeBootstrapSectionID::showWatchlist,     HomeBootstrapSectionID::recommendedMovies,
    HomeBootstrapSectionID::recommendedShows};

/// "fresh", "stale" or "unavailable".
enum class HomeBootstrapSectionState { fresh, stale, unavailable };

/// The case name: "trendingMovies", "continueWatching", …
std::string_view rawValue(HomeBootstrapSectionID section) noexcept;
std::string_view rawValue(HomeBootstrapSectionState state) noexcept;
/// The case whose raw value is exactly `text`, or none.
std::optional<HomeBootstrapSectionID> homeBootstrapSectionIDFromRawValue(std::string_view text) noexcept;
std::optional<HomeBootstrapSectionState> homeBootstrapSectionStateFromRawValue(std::string_view text) noexcept;

/// The freshness window of one section's value; all four keys are required.
struct HomeBootstrapFreshness {
    using Date = VantrelNetwork::Date;

    HomeBootstrapFreshness(Date fetchedAt, Date freshUntil, Date staleUntil, std::string revision)
        : fetchedAt(fetchedAt), freshUntil(freshUntil), staleUntil(staleUntil), revision(std::move(revision))
    {
    }

    /// When the server produced the value.
    Date fetchedAt;
    /// After this instant the value is shown as stale.
    Date freshUntil;
    /// After this instant a stored value is no longer shown.
    Date staleUntil;
    std::string revision;

    static HomeBootstrapFreshness decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const HomeBootstrapFreshness&, const HomeBootstrapFreshness&) = default;
};

/// Why the server could not produce a section; both keys are required.
struct HomeBootstrapFailure {
    HomeBootstrapFailure(std::string code, bool retryable) : code(std::move(code)), retryable(retryable) {}

    std::string code;
    bool retryable;

    static HomeBootstrapFailure decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const HomeBootstrapFailure&, const HomeBootstrapFailure&) = default;
};

/// One section: "state" is required; "value", "freshness" and "error" may be missing or null.
/// The fields are not checked against each other (an unavailable section may carry a value).
template <class Value>
struct HomeBootstrapSection {
    HomeBootstrapSection(HomeBootstrapSectionState state, std::optional<Value> value,
                         std::optional<HomeBootstrapFreshness> freshness, std::optional<HomeBootstrapFailure> error)
        : state(state), value(std::move(value)), freshness(std::move(freshness)), error(std::move(error))
    {
    }

    HomeBootstrapSectionState state;
    std::optional<Value> value;
    std::optional<HomeBootstrapFreshness> freshness;
    std::optional<HomeBootstrapFailure> error;

    static HomeBootstrapSection decode(const VantrelNetwork::JsonReader& reader)
    {
        const auto state = reader.decode<HomeBootstrapSectionState>("state");
        auto value = reader.decodeIfPresent<Value>("value");
        auto freshness = reader.decodeIfPresent<HomeBootstrapFreshness>("freshness");
        auto error = reader.decodeIfPresent<HomeBootstrapFailure>("error");
        return HomeBootstrapSection(state, std::move(value), std::move(freshness), std::move(error));
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("state", state);
        writer.encodeIfPresent("value", value);
        writer.encodeIfPresent("freshness", freshness);
        writer.encodeIfPresent("error", error);
    }
    friend bool operator==(const HomeBootstrapSection&, const HomeBootstrapSection&) = default;
};

/// The seven sections, each absent until a response brings it. Keys are the sections' raw
/// values; unknown keys are ignored, a missing or null key leaves the section absent, and a
/// present section that fails to decode fails the whole response.
struct HomeBootstrapSections {
    std::optional<HomeBootstrapSection<MovieListPage>> trendingMovies = std::nullopt;
    std::optional<HomeBootstrapSection<std::vector<UnifiedContinueWatchingItem>>> continueWatching = std::nullopt;
    std::optional<HomeBootstrapSection<MovieListPage>> recentMovies = std::nullopt;
    std::optional<HomeBootstrapSection<UserCollectionPage<WatchlistItem>>> movieWatchlist = std::nullopt;
    std::optional<HomeBootstrapSection<UserCollectionPage<ShowWatchlistItem>>> showWatchlist = std::nullopt;
    std::optional<HomeBootstrapSection<MovieRecommendationResponse>> recommendedMovies = std::nullopt;
    std::optional<HomeBootstrapSection<ShowRecommendationResponse>> recommendedShows = std::nullopt;

    /// Lays `other` over these sections: each section `other` holds replaces this one's; a
    /// section `other` lacks never clears one.
    void merge(const HomeBootstrapSections& other);

    static HomeBootstrapSections decode(const VantrelNetwork::JsonReader& reader);
    /// Writes the present sections only.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const HomeBootstrapSections&, const HomeBootstrapSections&) = default;
};

/// The home screen's content as the server produced it for one account scope and locale. Every
/// key is required; the version is not compared with any expected value.
struct HomeBootstrapResponse {
    using Date = VantrelNetwork::Date;

    /// For which kind of caller the response was produced: "anonymous" or "authenticated".
    enum class AccountScope { anonymous, authenticated };

    HomeBootstrapResponse(std::int64_t version, Date generatedAt, std::string locale, AccountScope accountScope,
                          std::string revision, HomeBootstrapSections sections)
        : version(version), generatedAt(generatedAt), locale(std::move(locale)), accountScope(accountScope),
          revision(std::move(revision)), sections(std::move(sections))
    {
    }

    std::int64_t version;
    Date generatedAt;
    std::string locale;
    AccountScope accountScope;
    /// Sent back with the next conditional request.
    std::string revision;
    HomeBootstrapSections sections;

    /// This response, the older one, with `newer` laid over it: sections merged, the greater
    /// version, the later `generatedAt` (the newer one's on a tie), and the newer one's locale,
    /// scope and revision.
    HomeBootstrapResponse merging(const HomeBootstrapResponse& newer) const;

    static HomeBootstrapResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const HomeBootstrapResponse&, const HomeBootstrapResponse&) = default;
};

/// A stored home handed out for reading: its holders share one decoded value, which nobody
/// changes (a caller that needs it changed copies it). Null when there is none.
using SharedHomeBootstrapResponse = std::shared_ptr<const HomeBootstrapResponse>;

std::string_view rawValue(HomeBootstrapResponse::AccountScope scope) noexcept;
std::optional<HomeBootstrapResponse::AccountScope> accountScopeFromRawValue(std::string_view text) noexcept;

} // namespace Vantrel

/// The three enumerations are coded as their raw values; any other text fails as corrupted data.
template <>
struct VantrelNetwork::JsonCoding<Vantrel::HomeBootstrapSectionID> {
    static Vantrel::HomeBootstrapSectionID decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::HomeBootstrapSectionID value);
};
template <>
struct VantrelNetwork::JsonCoding<Vantrel::HomeBootstrapSectionState> {
    static Vantrel::HomeBootstrapSectionState decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::HomeBootstrapSectionState value);
};
template <>
struct VantrelNetwork::JsonCoding<Vantrel::HomeBootstrapResponse::AccountScope> {
    static Vantrel::HomeBootstrapResponse::AccountScope decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::HomeBootstrapResponse::AccountScope value);
};
