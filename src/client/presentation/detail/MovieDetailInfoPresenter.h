#pragma once

#include "client/presentation/detail/DetailInfoValues.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct Movie;
struct TMDBMovieDetail;

/// One quick fact of a movie before it becomes a card.
struct MovieInfoItem {
    std::string id;
    std::string label;
    std::string value;
    bool isLink = false;
    friend bool operator==(const MovieInfoItem&, const MovieInfoItem&) = default;
};

/// Turns a movie into the chips under its title, its tagline and the information sections
/// below its overview. A value made with the page's locale; pure, any thread. Numbers and
/// language names are written in that locale (the current one when it has none), labels in the
/// current locale.
class MovieDetailInfoPresenter {
public:
    explicit MovieDetailInfoPresenter(std::optional<std::string> locale) : locale_(std::move(locale)) {}

    /// Year, runtime, community rating, content rating, video quality, Dolby Vision or HDR,
    /// Dolby Atmos, SDH or CC, each only when the movie has it.
    std::vector<DetailMetadataItem> metadataItems(const Movie& movie) const;
    /// Year, runtime, community rating and content rating of a movie-database title.
    std::vector<DetailMetadataItem> metadataItems(const TMDBMovieDetail& detail) const;
    /// The tagline of the page's locale, else the first one given.
    std::optional<std::string> taglineText(const Movie& movie) const;
    /// The quick facts, then the links (homepage, IMDb, movie database) when there are any.
    std::vector<DetailInfoSection> infoSections(const Movie& movie) const;
    /// The quick facts in page order.
    std::vector<MovieInfoItem> movieInfoItems(const Movie& movie) const;

    /// The content rating: the page locale's country first, then the US, GB and CA, then any
    /// country with one.
    std::optional<std::string> certification(const Movie& movie) const;
    /// The country of a locale identifier ("BR" of "pt_BR", "TW" of "zh-Hant-TW"); none for "en".
    static std::optional<std::string> preferredCountryCode(const std::optional<std::string>& locale);

    const std::optional<std::string>& locale() const noexcept { return locale_; }

private:
    std::string displayLocale() const;

    std::optional<std::string> locale_;
};

} // namespace Vantrel
