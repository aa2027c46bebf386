#pragma once

#include "client/presentation/detail/DetailInfoValues.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct Show;
struct TMDBShowDetail;

/// Turns a show into the chips under its title and the information sections below its
/// overview. A value made with the page's locale; pure, any thread. Numbers, language and
/// country names and air dates are written in that locale (the current one when it has none),
/// labels and the stored creation dates in the current locale.
class ShowDetailInfoPresenter {
public:
    explicit ShowDetailInfoPresenter(std::optional<std::string> locale) : locale_(std::move(locale)) {}

    /// Year, seasons, status, community rating, video quality, Dolby Vision or HDR, Dolby
    /// Atmos, SDH or CC of a library show, each only when the show has it.
    std::vector<DetailMetadataItem> metadataItems(const Show& show) const;
    /// Year, seasons, status (as delivered), community rating and content rating of a
    /// movie-database show.
    std::vector<DetailMetadataItem> metadataItems(const TMDBShowDetail& detail) const;
    /// The quick facts, then the links (movie database, IMDb, homepage), each only with a card.
    std::vector<DetailInfoSection> infoSections(const Show& show) const;

    /// "Continuing", "Ended", "Canceled", "Planned", "Pilot" (localized) for the known status
    /// words, another status as it stands, else the in-production flag.
    std::optional<std::string> statusText(const Show& show) const;
    /// A bare year as it stands; "yyyy-MM" as month and year, "yyyy-MM-dd" and internet
    /// date-times as a long date in the display locale; any other text trimmed, as it stands.
    std::optional<std::string> formattedAirDate(const std::optional<std::string>& text) const;

private:
    std::string displayLocale() const;

    std::optional<std::string> locale_;
};

} // namespace Vantrel
