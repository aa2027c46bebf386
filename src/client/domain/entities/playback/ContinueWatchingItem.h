#pragma once

// Continue-watching entries: a movie's, and one list entry that holds a movie's or a show's.

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/show/PersonalShowItems.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// A movie the user can resume. Identified by the movie.
struct ContinueWatchingItem {
    using Date = VantrelNetwork::Date;

    ContinueWatchingItem(boost::uuids::uuid movieID, std::int64_t runtimeMinute, std::optional<Date> lastPlayedAt,
                         std::optional<std::int64_t> myRating, MovieListItem movie)
        : movieID(movieID), runtimeMinute(runtimeMinute), lastPlayedAt(lastPlayedAt), myRating(myRating),
          movie(std::move(movie))
    {
    }

    boost::uuids::uuid movieID;
    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;
    std::optional<std::int64_t> myRating;
    MovieListItem movie;

    const boost::uuids::uuid& id() const noexcept { return movieID; }

    static ContinueWatchingItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ContinueWatchingItem&, const ContinueWatchingItem&) = default;
};

/// One entry of a continue-watching list that holds movies and shows: a movie's item or a
/// show's item.
///
/// JSON form: {"kind": "movie" | "show", "movieItem": …, "showItem": …}; the item that does not
/// match the kind is written as null, and on reading exactly the matching item must be present.
class UnifiedContinueWatchingItem {
public:
    using Date = VantrelNetwork::Date;

    /// Coded as its raw text, "movie" or "show".
    enum class Kind { movie, show };

    static UnifiedContinueWatchingItem movie(ContinueWatchingItem item);
    static UnifiedContinueWatchingItem show(ShowContinueWatchingItem item);

    bool isMovie() const noexcept { return std::holds_alternative<ContinueWatchingItem>(case_); }
    bool isShow() const noexcept { return std::holds_alternative<ShowContinueWatchingItem>(case_); }
    const ContinueWatchingItem* asMovie() const noexcept { return std::get_if<ContinueWatchingItem>(&case_); }
    const ShowContinueWatchingItem* asShow() const noexcept { return std::get_if<ShowContinueWatchingItem>(&case_); }

    Kind kind() const noexcept { return isMovie() ? Kind::movie : Kind::show; }
    /// The movie's identifier, or a show entry's episode (not its show).
    const boost::uuids::uuid& resourceID() const noexcept;
    const std::optional<Date>& lastPlayedAt() const noexcept;
    /// "movie:" or "show:" and `resourceID` in upper-case text: an episode and a movie never
    /// share an identity, nor do two episodes of one show.
    std::string id() const;

    /// True when `left` is listed before `right`: the later `lastPlayedAt` first (entries
    /// without one last), then the movie before the show, then the higher `resourceID` text.
    /// A strict weak ordering, meant for `std::stable_sort`: entries alike in all three keep
    /// their order.
    static bool isOrderedBefore(const UnifiedContinueWatchingItem& left, const UnifiedContinueWatchingItem& right);

    static UnifiedContinueWatchingItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const UnifiedContinueWatchingItem&, const UnifiedContinueWatchingItem&) = default;

private:
    using Case = std::variant<ContinueWatchingItem, ShowContinueWatchingItem>;
    explicit UnifiedContinueWatchingItem(Case value) : case_(std::move(value)) {}

    Case case_;
};

/// "movie" or "show".
std::string_view rawValue(UnifiedContinueWatchingItem::Kind kind) noexcept;

} // namespace Vantrel

/// A text other than "movie" and "show" fails as corrupted data.
template <>
struct VantrelNetwork::JsonCoding<Vantrel::UnifiedContinueWatchingItem::Kind> {
    static Vantrel::UnifiedContinueWatchingItem::Kind decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::UnifiedContinueWatchingItem::Kind kind);
};
