#pragma once

// The request values of the server's download API and the bodies of its two POST requests.

#include "client/data/remote/RequestSupport.h"
#include "client/domain/entities/downloads/DownloadOptions.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Vantrel {

/// A movie or an episode job. Writing it cleans the selection to its request-safe form and
/// fails with an `EncodingError` "At least one audio track is required." when no audio id is
/// left; the subtitle list is always written.
struct DownloadJobRequestBody {
    struct Movie {
        boost::uuids::uuid movieID;
        DownloadSelection selection;
        friend bool operator==(const Movie&, const Movie&) = default;
    };
    struct Episode {
        boost::uuids::uuid showID;
        boost::uuids::uuid episodeID;
        DownloadSelection selection;
        friend bool operator==(const Episode&, const Episode&) = default;
    };
    std::variant<Movie, Episode> value;

    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const DownloadJobRequestBody&, const DownloadJobRequestBody&) = default;
};

/// One episode of a season job, its selection already request-safe.
struct SeasonDownloadEpisodeRequestBody {
    boost::uuids::uuid episodeID;
    std::string videoOptionID;
    std::vector<std::string> audioOptionIDs;
    std::vector<std::string> subtitleOptionIDs;

    explicit SeasonDownloadEpisodeRequestBody(const SeasonDownloadEpisodeSelection& selection);
    /// Fails before writing anything of the episode when it has no audio id.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SeasonDownloadEpisodeRequestBody&, const SeasonDownloadEpisodeRequestBody&) = default;
};

struct SeasonDownloadJobRequestBody {
    boost::uuids::uuid showID;
    std::int64_t seasonNumber = 0;
    std::vector<SeasonDownloadEpisodeRequestBody> episodes;

    SeasonDownloadJobRequestBody(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                 const std::vector<SeasonDownloadEpisodeSelection>& selections);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const SeasonDownloadJobRequestBody&, const SeasonDownloadJobRequestBody&) = default;
};

/// Every request carries the default JSON headers. A job or batch id travels as one
/// percent-encoded path segment; an empty id, "." and ".." fail with `NetworkError::invalidURL()`
/// while the request is built, so nothing is sent.
struct RemoteDownloadsRequests {
    RemoteDownloadsRequests() = delete;

    /// GET "/api/downloads/options" with "type" and the ids the asset's type needs (none when
    /// one is missing).
    class GetDownloadOptionsRequest final : public VantrelNetwork::GetRequest {
    public:
        explicit GetDownloadOptionsRequest(MediaDownloadAsset asset) : asset_(std::move(asset)) {}
        std::string path() const override { return "/api/downloads/options"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;

    private:
        MediaDownloadAsset asset_;
    };

    /// POST "/api/downloads/jobs"; replayed as the client replays any request.
    class CreateDownloadJobRequest final
        : public StoredBodyRequest<VantrelNetwork::PostRequest, DownloadJobRequestBody> {
    public:
        CreateDownloadJobRequest(DownloadJobRequestBody body, VantrelNetwork::JSONEncoder encoder);
    };

    /// POST "/api/downloads/season-jobs"; sent once, never replayed (not even after a 401).
    class CreateSeasonDownloadJobsRequest final
        : public StoredBodyRequest<VantrelNetwork::PostRequest, SeasonDownloadJobRequestBody> {
    public:
        CreateSeasonDownloadJobsRequest(SeasonDownloadJobRequestBody body, VantrelNetwork::JSONEncoder encoder);
        bool allowsAutomaticReplay() const override { return false; }
    };

    /// GET "/api/downloads/jobs/<id>".
    class GetDownloadJobRequest final : public VantrelNetwork::GetRequest {
    public:
        explicit GetDownloadJobRequest(std::string jobID) : jobID_(std::move(jobID)) {}
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;

    private:
        std::string jobID_;
    };

    /// GET "/api/downloads/batches/<id>".
    class GetDownloadBatchRequest final : public VantrelNetwork::GetRequest {
    public:
        explicit GetDownloadBatchRequest(std::string batchID) : batchID_(std::move(batchID)) {}
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;

    private:
        std::string batchID_;
    };

    /// DELETE "/api/downloads/jobs/<id>" without a body.
    class CancelDownloadJobRequest final : public StoredBodyRequest<VantrelNetwork::DeleteRequest, NoRequestBody> {
    public:
        explicit CancelDownloadJobRequest(const std::string& jobID);
    };

    /// "<prefix><id as one encoded segment>"; throws `NetworkError::invalidURL()` for "", "."
    /// and "..".
    static std::string identifierPath(std::string_view prefix, const std::string& identifier);
    /// Dates as seconds since 1970, keys unchanged (sorted).
    static VantrelNetwork::JSONEncoder jobRequestEncoder();
};

} // namespace Vantrel
