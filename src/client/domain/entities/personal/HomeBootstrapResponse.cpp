/*
 * Converts the home screen's response between JSON and values and lays a newer, possibly partial
 * response over an older one. Decoding runs from the response down through its sections to their
 * freshness and failure blocks, and encoding follows the same path. The three text tables serve
 * both directions of the enumeration coding, so a written case reads back as itself. Merging works
 * section by section on a copy and leaves both inputs as they were.
 */
#include "client/domain/entities/personal/HomeBootstrapResponse.h"

#include "client/domain/entities/RawValueCoding.h"

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using AccountScope = HomeBootstrapResponse::AccountScope;
using RawValueCoding::caseNamed;
using RawValueCoding::decodeCase;

namespace {

// Indexed by the enumerator's value, so the order must match the declaration of
// HomeBootstrapSectionID: recentMovies has value 2 and finds its text at index 2. Reordering one
// side alone would send wrong names without a compile error. The same holds for the two tables
// below.
constexpr std::array<std::string_view, 7> sectionTexts{"trendingMovies", "continueWatching",  "recentMovies",
                                                       "movieWatchlist", "showWatchlist",     "recommendedMovies",
                                                       "recommendedShows"};
constexpr std::array<std::string_view, 3> stateTexts{"fresh", "stale", "unavailable"};
constexpr std::array<std::string_view, 2> scopeTexts{"anonymous", "authenticated"};

// Replaces a whole section or leaves it alone; its parts are not merged. An incoming section that
// is present but unavailable and without a value therefore still displaces an older one that has a
// value.
template <class Section>
void layOver(std::optional<Section>& mine, const std::optional<Section>& theirs)
{
    if (theirs) {
        mine = theirs;
    }
}

} // namespace

// The index is not checked, so the argument must be a declared enumerator. The returned view
// points at a string literal and stays valid for the whole run.
std::string_view rawValue(HomeBootstrapSectionID section) noexcept
{
    return sectionTexts[static_cast<std::size_t>(section)];
}
std::string_view rawValue(HomeBootstrapSectionState state) noexcept
{
    return stateTexts[static_cast<std::size_t>(state)];
}
std::string_view rawValue(AccountScope scope) noexcept { return scopeTexts[static_cast<std::size_t>(scope)]; }

// The reverse of rawValue over the same table. Unknown text gives an empty result here, whereas
// the JSON decoding further down treats it as an error.
std::optional<HomeBootstrapSectionID> homeBootstrapSectionIDFromRawValue(std::string_view text) noexcept
{
    return caseNamed<HomeBootstrapSectionID>(sectionTexts, text);
}
std::optional<HomeBootstrapSectionState> homeBootstrapSectionStateFromRawValue(std::string_view text) noexcept
{
    return caseNamed<HomeBootstrapSectionState>(stateTexts, text);
}
std::optional<AccountScope> accountScopeFromRawValue(std::string_view text) noexcept
{
    return caseNamed<AccountScope>(scopeTexts, text);
}

// The three instants are taken as they come; their order is not checked, so code that compares
// them cannot assume that freshUntil precedes staleUntil.
HomeBootstrapFreshness HomeBootstrapFreshness::decode(const JsonReader& reader)
{
    const auto fetchedAt = reader.decode<Date>("fetchedAt");
    const auto freshUntil = reader.decode<Date>("freshUntil");
    const auto staleUntil = reader.decode<Date>("staleUntil");
    auto revision = reader.decode<std::string>("revision");
    return HomeBootstrapFreshness(fetchedAt, freshUntil, staleUntil, std::move(revision));
}

void HomeBootstrapFreshness::encode(JsonWriter& writer) const
{
    writer.encode("fetchedAt", fetchedAt);
    writer.encode("freshUntil", freshUntil);
    writer.encode("staleUntil", staleUntil);
    writer.encode("revision", revision);
}

HomeBootstrapFailure HomeBootstrapFailure::decode(const JsonReader& reader)
{
    auto code = reader.decode<std::string>("code");
    const auto retryable = reader.decode<bool>("retryable");
    return HomeBootstrapFailure(std::move(code), retryable);
}

void HomeBootstrapFailure::encode(JsonWriter& writer) const
{
    writer.encode("code", code);
    writer.encode("retryable", retryable);
}

// Names each section by hand. A section added to the structure needs a line here and in decode and
// encode, or it would be dropped silently from merged or transmitted snapshots.
void HomeBootstrapSections::merge(const HomeBootstrapSections& other)
{
    layOver(trendingMovies, other.trendingMovies);
    layOver(continueWatching, other.continueWatching);
    layOver(recentMovies, other.recentMovies);
    layOver(movieWatchlist, other.movieWatchlist);
    layOver(showWatchlist, other.showWatchlist);
    layOver(recommendedMovies, other.recommendedMovies);
    layOver(recommendedShows, other.recommendedShows);
}

HomeBootstrapSections HomeBootstrapSections::decode(const JsonReader& reader)
{
    // Starts with all sections absent, so an empty JSON object is a valid result. The keys below
    // are literals and must stay equal to the entries of sectionTexts.
    HomeBootstrapSections sections;
    sections.trendingMovies = reader.decodeIfPresent<HomeBootstrapSection<MovieListPage>>("trendingMovies");
    sections.continueWatching =
        reader.decodeIfPresent<HomeBootstrapSection<std::vector<UnifiedContinueWatchingItem>>>("continueWatching");
    sections.recentMovies = reader.decodeIfPresent<HomeBootstrapSection<MovieListPage>>("recentMovies");
    sections.movieWatchlist =
        reader.decodeIfPresent<HomeBootstrapSection<UserCollectionPage<WatchlistItem>>>("movieWatchlist");
    sections.showWatchlist =
        reader.decodeIfPresent<HomeBootstrapSection<UserCollectionPage<ShowWatchlistItem>>>("showWatchlist");
    sections.recommendedMovies =
        reader.decodeIfPresent<HomeBootstrapSection<MovieRecommendationResponse>>("recommendedMovies");
    sections.recommendedShows =
        reader.decodeIfPresent<HomeBootstrapSection<ShowRecommendationResponse>>("recommendedShows");
    return sections;
}

// Absent sections leave no key behind, so decoding the output restores the same gaps, and a later
// merge does not mistake them for content.
void HomeBootstrapSections::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("trendingMovies", trendingMovies);
    writer.encodeIfPresent("continueWatching", continueWatching);
    writer.encodeIfPresent("recentMovies", recentMovies);
    writer.encodeIfPresent("movieWatchlist", movieWatchlist);
    writer.encodeIfPresent("showWatchlist", showWatchlist);
    writer.encodeIfPresent("recommendedMovies", recommendedMovies);
    writer.encodeIfPresent("recommendedShows", recommendedShows);
}

// Not symmetric: call it on the older response and pass the newer one.
HomeBootstrapResponse HomeBootstrapResponse::merging(const HomeBootstrapResponse& newer) const
{
    // A copy, because this method is const and the older response may be shared by several
    // readers.
    HomeBootstrapSections merged = sections;
    merged.merge(newer.sections);
    // Version and time never go backwards, but locale, scope and revision come from the newer
    // response regardless. Merging version 2 with revision "b" over version 3 with revision "a"
    // gives version 3 with revision "b". Scopes are not compared, so a caller must not merge
    // responses of different accounts or scopes.
    return HomeBootstrapResponse(std::max(version, newer.version), std::max(generatedAt, newer.generatedAt),
                                 newer.locale, newer.accountScope, newer.revision, std::move(merged));
}

HomeBootstrapResponse HomeBootstrapResponse::decode(const JsonReader& reader)
{
    const auto version = reader.decode<std::int64_t>("version");
    const auto generatedAt = reader.decode<Date>("generatedAt");
    auto locale = reader.decode<std::string>("locale");
    // Goes through the JsonCoding specialization at the end, so a text other than "anonymous" or
    // "authenticated" fails the whole response.
    const auto accountScope = reader.decode<AccountScope>("accountScope");
    auto revision = reader.decode<std::string>("revision");
    auto sections = reader.decode<HomeBootstrapSections>("sections");
    return HomeBootstrapResponse(version, generatedAt, std::move(locale), accountScope, std::move(revision),
                                 std::move(sections));
}

void HomeBootstrapResponse::encode(JsonWriter& writer) const
{
    writer.encode("version", version);
    writer.encode("generatedAt", generatedAt);
    writer.encode("locale", locale);
    writer.encode("accountScope", accountScope);
    writer.encode("revision", revision);
    writer.encode("sections", sections);
}

} // namespace Vantrel

using Vantrel::HomeBootstrapSectionID;
using Vantrel::HomeBootstrapSectionState;
using Vantrel::HomeBootstrapResponse;

HomeBootstrapSectionID VantrelNetwork::JsonCoding<HomeBootstrapSectionID>::decode(const JsonReader& reader)
{
    // The table sits in an unnamed namespace inside Vantrel, yet the qualified name reaches it
    // from here because both are in the same translation unit.
    return Vantrel::RawValueCoding::decodeCase<HomeBootstrapSectionID>(reader, Vantrel::sectionTexts, "HomeBootstrapSectionID");
}
void VantrelNetwork::JsonCoding<HomeBootstrapSectionID>::encode(JsonWriter& writer, HomeBootstrapSectionID value)
{
    // Writes the table's text rather than the enumerator's number, so the JSON does not depend on
    // declaration order as long as table and enumeration agree.
    writer.writeString(Vantrel::rawValue(value));
}

HomeBootstrapSectionState VantrelNetwork::JsonCoding<HomeBootstrapSectionState>::decode(const JsonReader& reader)
{
    return Vantrel::RawValueCoding::decodeCase<HomeBootstrapSectionState>(reader, Vantrel::stateTexts, "HomeBootstrapSectionState");
}
void VantrelNetwork::JsonCoding<HomeBootstrapSectionState>::encode(JsonWriter& writer, HomeBootstrapSectionState value)
{
    writer.writeString(Vantrel::rawValue(value));
}

HomeBootstrapResponse::AccountScope
VantrelNetwork::JsonCoding<HomeBootstrapResponse::AccountScope>::decode(const JsonReader& reader)
{
    // Shares scopeTexts with accountScopeFromRawValue, so both accept the same two texts.
    return Vantrel::RawValueCoding::decodeCase<HomeBootstrapResponse::AccountScope>(reader, Vantrel::scopeTexts, "AccountScope");
}
void VantrelNetwork::JsonCoding<HomeBootstrapResponse::AccountScope>::encode(JsonWriter& writer,
                                                                            HomeBootstrapResponse::AccountScope value)
{
    writer.writeString(Vantrel::rawValue(value));
}
