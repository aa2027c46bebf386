#pragma once

// One playback checkpoint waiting in the progress outbox, and the media it is about.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace Vantrel {

/// What a checkpoint is about: a movie, or one episode of a show. A movie and an episode are
/// never equal, even with the same identifiers.
///
/// Stored form: {"movie":{"_0":"<movie>"}} or {"episode":{"showID":"<show>","episodeID":"<ep>"}};
/// exactly one of the two keys, other keys ignored.
class PendingProgressMedia {
public:
    struct Movie {
        boost::uuids::uuid movieID;
        friend bool operator==(const Movie&, const Movie&) = default;
    };
    struct Episode {
        boost::uuids::uuid showID;
        boost::uuids::uuid episodeID;
        friend bool operator==(const Episode&, const Episode&) = default;
    };

    static PendingProgressMedia movie(boost::uuids::uuid movieID) { return PendingProgressMedia(Movie{movieID}); }
    static PendingProgressMedia episode(boost::uuids::uuid showID, boost::uuids::uuid episodeID)
    {
        return PendingProgressMedia(Episode{showID, episodeID});
    }

    bool isMovie() const noexcept { return std::holds_alternative<Movie>(case_); }
    bool isEpisode() const noexcept { return std::holds_alternative<Episode>(case_); }
    const Movie* asMovie() const noexcept { return std::get_if<Movie>(&case_); }
    const Episode* asEpisode() const noexcept { return std::get_if<Episode>(&case_); }

    static PendingProgressMedia decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PendingProgressMedia&, const PendingProgressMedia&) = default;

private:
    explicit PendingProgressMedia(std::variant<Movie, Episode> value) : case_(value) {}
    std::variant<Movie, Episode> case_;
};

/// A progress checkpoint not yet accepted by the server. `generationID` is its identity: a new
/// checkpoint of the same owner and media replaces it, and the outbox compares only this field.
/// All five fields take part in equality.
struct PendingPlaybackProgressUpdate {
    using Date = VantrelNetwork::Date;
    using Media = PendingProgressMedia;

    PendingPlaybackProgressUpdate(boost::uuids::uuid generationID, boost::uuids::uuid ownerUserID, Media media,
                                  std::int64_t runtimeMinute, Date createdAt)
        : generationID(generationID), ownerUserID(ownerUserID), media(media), runtimeMinute(runtimeMinute),
          createdAt(createdAt)
    {
    }

    boost::uuids::uuid generationID;
    boost::uuids::uuid ownerUserID;
    Media media;
    /// Whole minutes, stored as given.
    std::int64_t runtimeMinute;
    /// When it was queued, at whole microseconds (what the stored form keeps).
    Date createdAt;

    /// Keys "generationID", "ownerUserID", "media", "runtimeMinute", "createdAt" (all
    /// required); dates by the coder's date rule.
    static PendingPlaybackProgressUpdate decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PendingPlaybackProgressUpdate&, const PendingPlaybackProgressUpdate&) = default;
};

} // namespace Vantrel

/// The case index (0 movie, 1 episode), then the identifiers in order.
template <>
struct std::hash<Vantrel::PendingProgressMedia> {
    std::size_t operator()(const Vantrel::PendingProgressMedia& media) const noexcept;
};
