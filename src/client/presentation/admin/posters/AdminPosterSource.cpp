/*
 * Turns download jobs and RorArav items into poster sources, and gives sources and requests their
 * hashes. A download names its kind and id directly. A RorArav item is pieced together from its
 * id, its category words and its link, which adminPosterMediaKind and adminPosterLinkIdentity read
 * against the hosts from adminPosterSiteHosts; when these disagree, there is no source rather than
 * a guess.
 */
#include "client/presentation/admin/posters/AdminPosterSource.h"

#include "client/config/DeploymentHosts.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownload.h"
#include "client/text/TextPatterns.h"
#include "network/core/URL.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace Vantrel {

namespace {

// Folds only A to Z and leaves other bytes as they are, whatever the C locale.
std::string asciiLowercased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return result;
}

/// A base-10 integer with an optional leading sign; none for anything else or out of range.
std::optional<std::int64_t> posterLinkInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the sign, so "+", "-" and "--5" are refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The whole text has to be used up: "12abc" stops early and gives none, as does a number too
    // large for 64 unsigned bits.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t largest = static_cast<std::uint64_t>(INT64_MAX);
    // The negative range reaches one further: 9223372036854775808 is accepted with a minus and
    // refused without one.
    if (magnitude > largest + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    // The subtraction is done unsigned, where it wraps, because negating the smallest signed value
    // would overflow.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// The parts are views into the text, which must outlive them. Empty parts are left out:
// "/movie//603/" split at "/" gives "movie" and "603".
std::vector<std::string_view> nonEmptyParts(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator the end is clamped to the text's size, so the last part is
        // still taken and the next start ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

std::optional<AdminPosterSource> AdminPosterSource::download(const TorrentDownload& job)
{
    std::optional<AdminPosterSource> candidate;
    if (job.mediaType == TorrentDownload::MediaType::movie) {
        if (job.tmdbID) {
            candidate = tmdbMovie(*job.tmdbID);
        }
    } else if (job.mediaType == TorrentDownload::MediaType::show) {
        // The show's own id wins, and the general id serves only when that one is absent. An id
        // that is present but invalid is not replaced by the other.
        if (const auto id = job.showTMDBID ? job.showTMDBID : job.tmdbID) {
            candidate = tmdbShow(*id);
        }
    }
    if (candidate && candidate->isValid()) {
        return candidate;
    }
    return std::nullopt;
}

std::optional<AdminPosterSource> AdminPosterSource::rorArav(const RorAravItem& item)
{
    // A stored id of 0 or less rejects the item at once, even when its link holds a usable id.
    if (item.tmdbID && *item.tmdbID <= 0) {
        return std::nullopt;
    }
    const auto identity = adminPosterLinkIdentity(item.tmdbLink, adminPosterSiteHosts());
    // Two different ids leave open which title is meant, so neither is used.
    if (item.tmdbID && identity && identity->first != *item.tmdbID) {
        return std::nullopt;
    }
    // 0 stands for "no id from either place" and is turned away by the next check.
    const std::int64_t id = item.tmdbID ? *item.tmdbID : (identity ? identity->first : 0);
    if (id <= 0) {
        return std::nullopt;
    }
    // Each recognised word and the link vote for a kind, and unknown words add nothing. "movie"
    // and "Películas" with a /movie/ link make one kind; the same words with a /tv/ link make two.
    std::set<AdminPosterMediaKind> kinds;
    for (const auto* word : {&item.itemType, &item.detailCategory, &item.category}) {
        if (const auto kind = adminPosterMediaKind(*word)) {
            kinds.insert(*kind);
        }
    }
    if (identity) {
        kinds.insert(identity->second);
    }
    // An empty set means that nothing named the kind, and two entries mean a contradiction; both
    // give none.
    if (kinds.size() != 1) {
        return std::nullopt;
    }
    return *kinds.begin() == AdminPosterMediaKind::movie ? tmdbMovie(id) : tmdbShow(id);
}

std::string AdminPosterSource::description() const
{
    switch (kind_) {
    case Kind::tmdbMovie:
        return "tmdbMovie:" + std::to_string(tmdbID_);
    case Kind::tmdbShow:
        return "tmdbShow:" + std::to_string(tmdbID_);
    case Kind::libraryMovie:
        return "libraryMovie:" + boost::uuids::to_string(libraryID_);
    case Kind::libraryShow:
        return "libraryShow:" + boost::uuids::to_string(libraryID_);
    }
    return {};
}

std::optional<AdminPosterMediaKind> adminPosterMediaKind(const std::optional<std::string>& word)
{
    if (!word) {
        return std::nullopt;
    }
    // Case and accents are folded away, so "Películas" matches "peliculas". The words in both
    // lists must be written in folded form, or they would never match.
    const std::string folded = TextPatterns::caseAndDiacriticFolded(TextPatterns::trimmingWhitespace(*word));
    static constexpr std::array<std::string_view, 4> movieWords{"movie", "movies", "pelicula", "peliculas"};
    static constexpr std::array<std::string_view, 8> showWords{"tv",        "show",      "shows",    "series",
                                                               "tv series", "tv-series", "tv shows", "tv show"};
    if (std::find(movieWords.begin(), movieWords.end(), folded) != movieWords.end()) {
        return AdminPosterMediaKind::movie;
    }
    if (std::find(showWords.begin(), showWords.end(), folded) != showWords.end()) {
        return AdminPosterMediaKind::show;
    }
    return std::nullopt;
}

// Accepts http and https links on one of the given hosts whose path starts with a kind and an id:
// "/movie/603-some-title" gives 603 and movie. Later path parts are ignored.
std::optional<std::pair<std::int64_t, AdminPosterMediaKind>>
adminPosterLinkIdentity(const std::optional<std::string>& link, const std::vector<std::string>& hosts)
{
    if (!link) {
        return std::nullopt;
    }
    const auto url = VantrelNetwork::URL::make(*link);
    if (!url) {
        return std::nullopt;
    }
    const std::string scheme = asciiLowercased(url->scheme());
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const auto host = url->host();
    // Only the link's host is lowercased here, so the given hosts must be in lower case already.
    if (!host || std::find(hosts.begin(), hosts.end(), asciiLowercased(*host)) == hosts.end()) {
        return std::nullopt;
    }
    // Kept in a local variable because the components are views into it.
    const std::string path = url->path();
    const auto components = nonEmptyParts(path, '/');
    if (components.size() < 2) {
        return std::nullopt;
    }
    // The id is the first non-empty piece between hyphens, so "603-some-title" gives "603", and a
    // leading hyphen is skipped rather than read as a minus.
    const auto idParts = nonEmptyParts(components[1], '-');
    if (idParts.empty()) {
        return std::nullopt;
    }
    const auto id = posterLinkInteger(idParts.front());
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    const std::string kind = asciiLowercased(components[0]);
    if (kind == "movie") {
        return std::pair(*id, AdminPosterMediaKind::movie);
    }
    if (kind == "tv") {
        return std::pair(*id, AdminPosterMediaKind::show);
    }
    return std::nullopt;
}

std::vector<std::string> adminPosterSiteHosts()
{
    std::string bare = asciiLowercased(DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host);
    if (bare.starts_with("www.")) {
        bare.erase(0, 4);
    }
    return {bare, "www." + bare};
}

} // namespace Vantrel

// The kind is mixed in first, so movie 603 and show 603 get different seeds. Only the id that
// belongs to the kind is read.
std::size_t std::hash<Vantrel::AdminPosterSource>::operator()(const Vantrel::AdminPosterSource& source) const noexcept
{
    std::size_t seed = 0;
    boost::hash_combine(seed, static_cast<int>(source.kind()));
    if (source.isTMDB()) {
        boost::hash_combine(seed, source.tmdbID());
    } else {
        boost::hash_combine(seed, boost::hash<boost::uuids::uuid>()(source.libraryID()));
    }
    return seed;
}

// The loader's cache and flights are keyed by requests, so environment and locale count beside the
// title. A field that equality ignores must not be mixed in, or equal requests could hash apart.
std::size_t std::hash<Vantrel::AdminPosterRequest>::operator()(const Vantrel::AdminPosterRequest& request) const noexcept
{
    std::size_t seed = std::hash<Vantrel::AdminPosterSource>()(request.source);
    boost::hash_combine(seed, request.environmentID);
    boost::hash_combine(seed, request.locale);
    return seed;
}
