#pragma once

// An in-memory admin server on a `FakeServer`: people and their sessions, media requests with
// filters and paging, the release feed, acquisition jobs whose status moves when a test says
// so (a deleted job stays in the history as "cancelled"), followed shows, show removal, the missing-episodes report and the shutdown state. Every
// request is recorded by the fake server. A bearer token the server does not count as an
// administrator's is answered 403 {"error":true,"reason":"Admin access required"}; faults
// (a status, a delay, a dropped connection) are answered on demand.

#include "support/FakeServer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Vantrel::Testing {

class AdminAPIServer {
public:
    /// Answers every request of `server` that it has no scripted reply for.
    explicit AdminAPIServer(FakeServer& server);
    /// Waits for the answers in progress; later requests are answered 404.
    ~AdminAPIServer();
    AdminAPIServer(const AdminAPIServer&) = delete;
    AdminAPIServer& operator=(const AdminAPIServer&) = delete;

    /// The reason of the 403 answered to a token that is not an administrator's.
    static constexpr const char* accessRequiredBody = R"({"error":true,"reason":"Admin access required"})";

    // Access.

    /// "Authorization: Bearer <token>" counts as an administrator's.
    void allowAdministratorToken(const std::string& token);
    void withdrawAdministratorToken(const std::string& token);

    // People and sessions. Identifiers are upper-case UUID texts.

    std::string addPerson(const std::string& email, bool isAdmin, const std::optional<std::string>& displayName = {});
    void addSession(const std::string& personID, const std::string& sessionID);
    std::vector<std::string> sessionsOf(const std::string& personID) const;
    bool hasPerson(const std::string& personID) const;

    // Media requests: each a media request record as JSON with its "status" and "mediaType".

    void addMediaRequest(const std::string& json, const std::string& status, const std::string& mediaType);

    // Release feed and jobs.

    std::string addFeedItem(const std::string& title);
    /// A job of this status; its media type "movie".
    std::string addJob(const std::string& status, const std::optional<std::string>& lastError = {});
    void setJobStatus(const std::string& jobID, const std::string& status);
    /// Further members of the job's body as JSON text without braces ("\"tmdb_id\":603,…"),
    /// replacing those set before.
    void setJobFields(const std::string& jobID, const std::string& members);
    std::optional<std::string> jobStatus(const std::string& jobID) const;
    /// Retry of this job is answered 409.
    void refuseRetry(const std::string& jobID);
    /// The job created when a failed job is retried, if any.
    std::optional<std::string> replacementOf(const std::string& jobID) const;
    std::size_t jobCount() const;

    // Followed shows, shows, report and shutdown.

    std::vector<std::int64_t> followedShows() const;
    std::vector<std::int64_t> deletedShows() const;
    void setMissingEpisodesReport(const std::string& json);
    bool acceptingJobs() const;

    // Analytics: every endpoint answers a generated body of this many rows.

    void setAnalyticsRows(std::size_t rows);

    // Faults, by method and path: answered instead of the state's answer.

    void failWith(const std::string& method, const std::string& path, int status, std::string body = {});
    void delay(const std::string& method, const std::string& path, std::chrono::milliseconds delay);
    void dropConnection(const std::string& method, const std::string& path);
    /// Requests to this route wait, unanswered, until `release` (or until this server goes), so
    /// that a test can act while one is on its way.
    void hold(const std::string& method, const std::string& path);
    void release(const std::string& method, const std::string& path);
    void clearFaults();

    /// The requests whose path starts with "/api/admin" or "/api/rorarav".
    std::vector<RecordedRequest> adminRequests() const;

private:
    struct Person {
        std::string id;
        std::string email;
        std::optional<std::string> displayName;
        bool isAdmin = false;
        std::vector<std::string> sessions;
    };
    struct Job {
        std::string id;
        std::string status;
        std::optional<std::string> lastError;
        std::optional<std::string> feedItemID;
        std::string fields{};
    };
    struct MediaRequest {
        std::string json;
        std::string status;
        std::string mediaType;
    };
    struct Fault {
        std::optional<ScriptedReply> reply;
        std::chrono::milliseconds delay{0};
        bool held = false;
    };

    ScriptedReply answer(const RecordedRequest& request);
    ScriptedReply route(const RecordedRequest& request);
    std::optional<std::string> analyticsBody(const std::vector<std::string>& segments) const;
    std::string nextID();
    static std::string personJSON(const Person& person);
    static std::string jobJSON(const Job& job);
    std::string shutdownJSON() const;

    /// What the fake server's handler reaches this server through: requests still arrive after
    /// this server is gone (the composition under test outlives it).
    struct Gate {
        std::shared_mutex mutex;
        AdminAPIServer* server = nullptr;
    };

    FakeServer& server_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    mutable std::mutex mutex_;
    std::set<std::string> administratorTokens_;
    std::vector<Person> people_;
    std::vector<MediaRequest> mediaRequests_;
    std::vector<std::pair<std::string, std::string>> feed_;
    std::vector<Job> jobs_;
    std::set<std::string> refusedRetries_;
    std::map<std::string, std::string> replacements_;
    std::vector<std::pair<std::string, std::int64_t>> followed_;
    std::vector<std::int64_t> deletedShows_;
    std::string report_ = R"({"asOf":0,"totalShows":0,"totalEpisodes":0,"items":[]})";
    bool acceptingJobs_ = true;
    std::size_t analyticsRows_ = 3;
    // Analytics bodies made so far, by row count and path.
    std::map<std::string, std::string> analyticsBodies_;
    std::map<std::pair<std::string, std::string>, Fault> faults_;
    /// Wakes the held requests: a route released, or this server going.
    std::condition_variable released_;
    bool closing_ = false;
    unsigned serial_ = 0;
};

} // namespace Vantrel::Testing
