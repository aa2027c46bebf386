/*
 * Finds the poster path for one title with at most one catalogue call. posterPath picks the call
 * by the source's kind, compares the id in the answer with the id asked for, and turns the record
 * into a path. Movie-database details give their own poster path, trimmed, while library records
 * go through posterCandidates and preferredPath, which choose by language. Nothing is kept between
 * calls.
 */
#include "client/presentation/admin/posters/AdminPosterCatalogLookup.h"

#include "architecture/runtime/Executor.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/text/TextPatterns.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {

using Path = AdminPosterCatalogLookup::Path;

// Absent and whitespace-only text both come back as none, so callers have one case to test.
Path lookupTrimmed(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    return trimmed.empty() ? Path() : Path(std::string(trimmed));
}

/// "pt_BR" and "pt-BR" give "pt"; "EN" gives "en"; no part at all gives none.
std::optional<std::string> languageOf(std::string_view tag)
{
    std::string text(tag);
    std::replace(text.begin(), text.end(), '_', '-');
    // Leading separators are skipped: "-pt-BR" still gives "pt", while "--" has no part and gives
    // none.
    const std::size_t start = text.find_first_not_of('-');
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t end = text.find('-', start);
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::transform(part.begin(), part.end(), part.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return part;
}

template <class Image>
std::vector<AdminPosterCatalogLookup::Candidate> posterCandidates(const std::vector<Image>& images)
{
    std::vector<AdminPosterCatalogLookup::Candidate> candidates;
    for (const Image& image : images) {
        // The kind matches in any case, and the images keep their order, which matters because
        // preferredPath takes the first match.
        if (TextPatterns::lowercased(image.kind) == "poster") {
            candidates.emplace_back(image.iso639_1, image.filePath);
        }
    }
    return candidates;
}

} // namespace

std::string AdminPosterLookupError::description() const
{
    return "The catalogue answered about another title.";
}

Task<Path> AdminPosterCatalogLookup::posterPath(AdminPosterRequest request) const
{
    const AdminPosterSource& source = request.source;
    if (source.isTMDB() && source.tmdbID() < 1) {
        co_return std::nullopt;
    }
    // This copy lives in the coroutine frame and keeps the repository alive across the suspensions
    // below, even if this struct goes away meanwhile.
    const std::shared_ptr<CatalogRepository> catalog = repository;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const CatalogRepository::Locale locale = request.locale;
    const auto mismatch = [] { return AdminPosterLookupError(AdminPosterLookupError::Code::mismatchedIdentity); };
    switch (source.kind()) {
    case AdminPosterSource::Kind::tmdbMovie: {
        const TMDBMovieDetail detail = co_await catalog->fetchTMDBMovieDetail(source.tmdbID(), locale);
        if (detail.tmdbID != source.tmdbID()) {
            throw mismatch();
        }
        co_return lookupTrimmed(detail.posterPath);
    }
    case AdminPosterSource::Kind::tmdbShow: {
        const TMDBShowDetail detail = co_await catalog->fetchTMDBShowDetail(source.tmdbID(), locale);
        if (detail.tmdbID != source.tmdbID()) {
            throw mismatch();
        }
        co_return lookupTrimmed(detail.posterPath);
    }
    case AdminPosterSource::Kind::libraryMovie: {
        const Movie movie = co_await catalog->fetchMovie(source.libraryID(), locale);
        if (movie.id != source.libraryID()) {
            throw mismatch();
        }
        if (!movie.tmdb) {
            co_return preferredPath({}, request.locale, std::nullopt);
        }
        co_return preferredPath(posterCandidates(movie.tmdb->images), request.locale, movie.tmdb->core.posterPath);
    }
    case AdminPosterSource::Kind::libraryShow: {
        const Show show = co_await catalog->fetchShow(source.libraryID(), locale);
        if (show.id != source.libraryID()) {
            throw mismatch();
        }
        if (!show.tmdb) {
            co_return preferredPath({}, request.locale, std::nullopt);
        }
        // A show's core can be absent by itself, so it is tested before its poster path serves as
        // the fallback.
        co_return preferredPath(posterCandidates(show.tmdb->images), request.locale,
                                show.tmdb->core ? show.tmdb->core->posterPath : std::nullopt);
    }
    }
    co_return std::nullopt;
}

// With the images (en, /a), (none, /b), (pt, /c), the locale "pt-BR" gives /c and "fr" gives /b.
// Without /b, "fr" gives the fallback, or /a when the fallback is blank.
Path AdminPosterCatalogLookup::preferredPath(const std::vector<Candidate>& images, std::string_view locale,
                                             const Path& fallback)
{
    std::vector<Candidate> candidates;
    // Blank paths are dropped before any choice, so a blank poster in the right language cannot
    // hide a usable one further down.
    for (const auto& [language, path] : images) {
        if (auto trimmed = lookupTrimmed(path)) {
            candidates.emplace_back(language, std::move(*trimmed));
        }
    }
    // A locale without a language part skips this pass and starts with the posters that have no
    // language.
    if (const auto wanted = languageOf(locale)) {
        for (const auto& [language, path] : candidates) {
            if (language && languageOf(*language) == wanted) {
                return path;
            }
        }
    }
    for (const auto& [language, path] : candidates) {
        if (!language || language->empty()) {
            return path;
        }
    }
    if (auto trimmed = lookupTrimmed(fallback)) {
        return trimmed;
    }
    // A poster in some other language comes after the fallback, as the last resort.
    if (!candidates.empty()) {
        return candidates.front().second;
    }
    return std::nullopt;
}

} // namespace Vantrel
