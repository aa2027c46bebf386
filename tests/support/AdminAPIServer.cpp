/*
 * Answers the requests that a FakeServer passes to its unmatched handler, playing an admin API
 * from state held in memory. The constructor installs the handler, which calls answer; that checks
 * the bearer token, waits while the path is held, applies a scripted fault and otherwise lets
 * route read or change the state. Tests set up and inspect the same state through the public
 * methods. Those calls and the server's threads meet on mutex_, while a separate gate decides
 * whether the object may still be reached at all. The JSON helpers are plain text searches made
 * for small, flat, compact bodies.
 */
#include "support/AdminAPIServer.h"

#include "support/AdminAnalyticsBodies.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <thread>

namespace Vantrel::Testing {

namespace {

// Empty pieces are dropped, so a leading, trailing or doubled slash shifts no index:
// "/api/admin/users/" gives {"api", "admin", "users"}, with "api" at 0.
std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// Nothing is escaped, so the text must hold no quote or backslash if the result is to be valid
// JSON.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

/// The text of a string member of a flat JSON object (no escapes), or none.
std::optional<std::string> stringMember(const std::string& json, const std::string& key)
{
    // The colon has to follow the key directly; a body with a space between the two does not
    // match.
    const std::string marker = quoted(key) + ":";
    const std::size_t at = json.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // For a null value this finds the opening quote of the following key, if there is one. In
    // {"displayName":null,"email":"a"} that is the quote before email, which is why the value is
    // compared with null below before any text is cut out.
    const std::size_t open = json.find('"', at + marker.size());
    const std::size_t close = open == std::string::npos ? open : json.find('"', open + 1);
    if (close == std::string::npos || json.compare(at + marker.size(), 4, "null") == 0) {
        return std::nullopt;
    }
    return json.substr(open + 1, close - open - 1);
}

// Gives the raw text of a number or boolean, up to the next comma or closing brace:
// {"isAdmin":true} yields "true". A quoted value would keep its quotes.
std::optional<std::string> literalMember(const std::string& json, const std::string& key)
{
    const std::string marker = quoted(key) + ":";
    const std::size_t at = json.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = at + marker.size();
    const std::size_t end = json.find_first_of(",}", start);
    // With no comma or brace after the value, end is npos and substr stops at the end of the text.
    return json.substr(start, end - start);
}

// The fallback stands in only for an absent name; a parameter that is present but empty comes back
// empty.
std::string queryValue(const RecordedRequest& request, const std::string& name, const std::string& fallback = "")
{
    for (const auto& [key, value] : request.query) {
        if (key == name) {
            return value;
        }
    }
    return fallback;
}

// Absent and empty both give the fallback. Other text must begin with a number, since std::stoll
// throws when it finds none.
std::int64_t queryNumber(const RecordedRequest& request, const std::string& name, std::int64_t fallback)
{
    const std::string text = queryValue(request, name);
    return text.empty() ? fallback : std::stoll(text);
}

// Empty text gives an empty set, which the list filters in route read as "no filter".
std::set<std::string> commaSeparated(const std::string& text)
{
    std::set<std::string> values;
    std::stringstream stream(text);
    std::string value;
    while (std::getline(stream, value, ',')) {
        values.insert(value);
    }
    return values;
}

/// The items of page `page` (from 1) of `per`, joined as a JSON array body.
std::string pageOf(const std::vector<std::string>& items, std::int64_t page, std::int64_t per)
{
    std::string joined;
    // Page 3 of 20 starts at item 40, so 45 items leave 40 to 44. Page 0 or below counts as page
    // 1. A page past the end, or a size of 0, gives "[]".
    const std::int64_t first = std::max<std::int64_t>(page - 1, 0) * std::max<std::int64_t>(per, 1);
    for (std::int64_t i = first; i < static_cast<std::int64_t>(items.size()) && i < first + per; ++i) {
        joined += (joined.empty() ? "" : ",") + items[static_cast<std::size_t>(i)];
    }
    return "[" + joined + "]";
}

// The total is the number of items before paging, after any filter the caller applied.
std::string metadataJSON(std::int64_t page, std::int64_t per, std::size_t total)
{
    return R"({"page":)" + std::to_string(page) + R"(,"per":)" + std::to_string(per) + R"(,"total":)" +
           std::to_string(total) + "}";
}

ScriptedReply notFound() { return ScriptedReply::withStatus(404, R"({"error":true,"reason":"Not found"})"); }
ScriptedReply noContent() { return ScriptedReply::withStatus(204); }

} // namespace

AdminAPIServer::AdminAPIServer(FakeServer& server) : server_(server)
{
    // Set before the handler is registered, so no request can find the gate still empty.
    gate_->server = this;
    // The handler captures the gate and not this, because the FakeServer may call it after this
    // object is gone; it then finds a null server and answers 404.
    server_.onUnmatched([gate = gate_](const RecordedRequest& request) {
        // Shared, so that several requests can be answered at once, and kept until answer returns,
        // so that the destructor cannot finish under a running request.
        std::shared_lock lock(gate->mutex);
        return gate->server ? gate->server->answer(request) : notFound();
    });
}

// The order matters. closing_ is set and the waiters woken first, because a held request keeps its
// shared lock on the gate and the exclusive lock below would otherwise wait for it forever.
AdminAPIServer::~AdminAPIServer()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true; // a held request answers before the gate closes
    }
    released_.notify_all();
    // Waits for the answers still running, including one that is sleeping out a delay, then cuts
    // the handler off from this object.
    std::unique_lock lock(gate_->mutex);
    gate_->server = nullptr;
}

void AdminAPIServer::allowAdministratorToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    administratorTokens_.insert(token);
}

void AdminAPIServer::withdrawAdministratorToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    administratorTokens_.erase(token);
}

// The caller must hold mutex_, as the counter is advanced without a lock here. People, feed items,
// jobs and imported movies share the one counter, so their ids do not collide.
std::string AdminAPIServer::nextID()
{
    // 36 characters and the terminating null. A serial of 26 ends the id in 00000000001A.
    char text[37];
    std::snprintf(text, sizeof text, "ADA00000-0000-0000-0000-%012X", ++serial_);
    return text;
}

std::string AdminAPIServer::addPerson(const std::string& email, bool isAdmin, const std::optional<std::string>& displayName)
{
    std::lock_guard lock(mutex_);
    Person person{nextID(), email, displayName, isAdmin, {}};
    people_.push_back(person);
    return person.id;
}

// An unknown person id changes nothing.
void AdminAPIServer::addSession(const std::string& personID, const std::string& sessionID)
{
    std::lock_guard lock(mutex_);
    for (Person& person : people_) {
        if (person.id == personID) {
            person.sessions.push_back(sessionID);
        }
    }
}

// Returns a copy, which stays valid while requests go on changing the person. An unknown person
// and one without sessions both give an empty list; hasPerson tells them apart.
std::vector<std::string> AdminAPIServer::sessionsOf(const std::string& personID) const
{
    std::lock_guard lock(mutex_);
    for (const Person& person : people_) {
        if (person.id == personID) {
            return person.sessions;
        }
    }
    return {};
}

bool AdminAPIServer::hasPerson(const std::string& personID) const
{
    std::lock_guard lock(mutex_);
    return std::ranges::any_of(people_, [&](const Person& person) { return person.id == personID; });
}

// The JSON is sent exactly as given and is not parsed. The list filters look at status and
// mediaType instead, so the caller has to keep them in step with the text.
void AdminAPIServer::addMediaRequest(const std::string& json, const std::string& status, const std::string& mediaType)
{
    std::lock_guard lock(mutex_);
    mediaRequests_.push_back({json, status, mediaType});
}

std::string AdminAPIServer::addFeedItem(const std::string& title)
{
    std::lock_guard lock(mutex_);
    const std::string id = nextID();
    feed_.emplace_back(id, title);
    return id;
}

// A job added here belongs to no feed item; one made through the download route carries the item's
// id.
std::string AdminAPIServer::addJob(const std::string& status, const std::optional<std::string>& lastError)
{
    std::lock_guard lock(mutex_);
    Job job{nextID(), status, lastError, std::nullopt};
    jobs_.push_back(job);
    return job.id;
}

void AdminAPIServer::setJobStatus(const std::string& jobID, const std::string& status)
{
    std::lock_guard lock(mutex_);
    for (Job& job : jobs_) {
        if (job.id == jobID) {
            job.status = status;
        }
    }
}

// The text is one or more bare members without braces, such as "season_number":1, which jobJSON
// appends after its own. A second call replaces the first text.
void AdminAPIServer::setJobFields(const std::string& jobID, const std::string& members)
{
    std::lock_guard lock(mutex_);
    for (Job& job : jobs_) {
        if (job.id == jobID) {
            job.fields = members;
        }
    }
}

std::optional<std::string> AdminAPIServer::jobStatus(const std::string& jobID) const
{
    std::lock_guard lock(mutex_);
    for (const Job& job : jobs_) {
        if (job.id == jobID) {
            return job.status;
        }
    }
    return std::nullopt;
}

// Makes the retry route answer 409 and leave the job as it is. The force-retry route does not
// consult this set.
void AdminAPIServer::refuseRetry(const std::string& jobID)
{
    std::lock_guard lock(mutex_);
    refusedRetries_.insert(jobID);
}

// Filled only when a failed job is retried. The failed job keeps its status, so a second retry
// makes another job and this then names the newer one.
std::optional<std::string> AdminAPIServer::replacementOf(const std::string& jobID) const
{
    std::lock_guard lock(mutex_);
    const auto found = replacements_.find(jobID);
    return found == replacements_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Cancelled jobs count too, since deleting a job only changes its status, and so do the
// replacements made by retries.
std::size_t AdminAPIServer::jobCount() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

// The order is that of following, and a show followed twice appears twice.
std::vector<std::int64_t> AdminAPIServer::followedShows() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> ids;
    for (const auto& [id, tmdbID] : followed_) {
        ids.push_back(tmdbID);
    }
    return ids;
}

std::vector<std::int64_t> AdminAPIServer::deletedShows() const
{
    std::lock_guard lock(mutex_);
    return deletedShows_;
}

void AdminAPIServer::setMissingEpisodesReport(const std::string& json)
{
    std::lock_guard lock(mutex_);
    report_ = json;
}

bool AdminAPIServer::acceptingJobs() const
{
    std::lock_guard lock(mutex_);
    return acceptingJobs_;
}

// Bodies already made for another count need no clearing, because the count is part of their cache
// key.
void AdminAPIServer::setAnalyticsRows(std::size_t rows)
{
    std::lock_guard lock(mutex_);
    analyticsRows_ = rows;
}

// Takes the segments of the whole path, so s[3] is the area and a depth of 4 means the area alone.
// Returns none for a path it does not know, which route turns into 404. Reads analyticsRows_
// without locking, so the caller must hold mutex_.
std::optional<std::string> AdminAPIServer::analyticsBody(const std::vector<std::string>& s) const
{
    namespace Bodies = TestSupport::AdminAnalyticsBodies;
    const std::size_t rows = analyticsRows_;
    // An index past the end gives empty text, so the comparisons below need no length checks.
    const auto at = [&](std::size_t index) { return index < s.size() ? s[index] : std::string(); };
    const std::string area = at(3);
    const std::size_t depth = s.size();
    if (area == "overview") {
        return Bodies::overview();
    }
    if (area == "activity") {
        return Bodies::activityFeed(rows);
    }
    if (area == "sessions") {
        return depth == 4 ? Bodies::sessionsPage(rows) : Bodies::sessionDetail(2, rows);
    }
    if (area == "playbacks") {
        return Bodies::playbackHistoryPage(rows);
    }
    // Depth 4 is the list and depth 5 one user, whose id in s[4] is not looked up among people_.
    // Deeper paths choose by what follows the id: users/<id>/progress/movies makes the tail
    // "progress/movies".
    if (area == "users") {
        if (depth == 4) {
            return Bodies::userListPage(rows);
        }
        if (depth == 5) {
            return Bodies::userDetail();
        }
        const std::string tail = at(5) + "/" + at(6);
        if (tail == "progress/movies") {
            return Bodies::movieProgressPage(rows);
        }
        if (tail == "progress/episodes") {
            return Bodies::episodeProgressPage(rows);
        }
        if (tail == "watchlist/movies") {
            return Bodies::watchlistMoviesPage(rows);
        }
        if (tail == "watchlist/shows") {
            return Bodies::watchlistShowsPage(rows);
        }
        if (at(5) == "devices") {
            return Bodies::devicesPage(rows);
        }
    }
    // Here s[4] is the kind of content, so the plain list sits at depth 5 and anything deeper is
    // the page for one title.
    if (area == "content") {
        if (at(4) == "movies") {
            return depth == 5 ? Bodies::movieListPage(rows)
                              : Bodies::movieViewerPage(Bodies::MovieViewerShape::items, rows);
        }
        if (at(4) == "shows") {
            return depth == 5 ? Bodies::showListPage(rows)
                              : Bodies::showEpisodesPage(Bodies::ShowEpisodesShape::items, rows);
        }
        if (at(4) == "episodes" && at(6) == "viewers") {
            return Bodies::episodeViewerPage(rows);
        }
    }
    // After the bare summary, "recent" has to be told apart from the other values of s[4], which
    // are taken to name a single error.
    if (area == "errors") {
        if (depth == 4) {
            return Bodies::errorSummary();
        }
        return at(4) == "recent" ? Bodies::errorEventsPage(rows) : Bodies::errorDetail(false);
    }
    return std::nullopt;
}

// Method and path must equal the request's exactly. The reply, delay and hold for one such pair
// share an entry, so they combine, and they apply to each matching request until changed or
// cleared.
void AdminAPIServer::failWith(const std::string& method, const std::string& path, int status, std::string body)
{
    std::lock_guard lock(mutex_);
    faults_[{method, path}].reply = ScriptedReply::withStatus(status, std::move(body));
}

// Works with or without a scripted reply: answer passes the delay on with the reply, or sleeps
// before routing the request.
void AdminAPIServer::delay(const std::string& method, const std::string& path, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    faults_[{method, path}].delay = delay;
}

// Takes the place of a reply set by failWith for the same pair, and like it keeps the request from
// reaching route, so no state changes.
void AdminAPIServer::dropConnection(const std::string& method, const std::string& path)
{
    std::lock_guard lock(mutex_);
    ScriptedReply dropped = ScriptedReply::json("{}");
    dropped.dropConnection = true;
    faults_[{method, path}].reply = dropped;
}

// Matching requests with an allowed token wait inside answer until release, clearFaults or the
// destructor lets them go.
void AdminAPIServer::hold(const std::string& method, const std::string& path)
{
    std::lock_guard lock(mutex_);
    faults_[{method, path}].held = true;
}

// Ends only the hold; a reply or delay set for the same pair still applies to the requests it lets
// go.
void AdminAPIServer::release(const std::string& method, const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        faults_[{method, path}].held = false;
    }
    released_.notify_all();
}

void AdminAPIServer::clearFaults()
{
    {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    // Held requests have to be woken here too: with their entry gone, the wait condition in answer
    // is met and they are routed normally.
    released_.notify_all();
}

// Filters the FakeServer's own record and touches nothing guarded by mutex_, so it takes no lock.
// The second prefix is there for the feed download route, which lies outside /api/admin.
std::vector<RecordedRequest> AdminAPIServer::adminRequests() const
{
    std::vector<RecordedRequest> admin;
    for (const RecordedRequest& request : server_.requests()) {
        if (request.path.rfind("/api/admin", 0) == 0 || request.path.rfind("/api/rorarav", 0) == 0) {
            admin.push_back(request);
        }
    }
    return admin;
}

// A missing display name leaves the member out instead of sending null.
std::string AdminAPIServer::personJSON(const Person& person)
{
    std::string json = R"({"id":)" + quoted(person.id) + R"(,"email":)" + quoted(person.email) +
                       R"(,"isAdmin":)" + (person.isAdmin ? "true" : "false");
    if (person.displayName) {
        json += R"(,"displayName":)" + quoted(*person.displayName);
    }
    return json + "}";
}

// The optional members appear only when set. The text from setJobFields comes last, after a comma,
// so it must be neither wrapped in braces nor begun with a comma.
std::string AdminAPIServer::jobJSON(const Job& job)
{
    std::string json = R"({"id":)" + quoted(job.id) + R"(,"status":)" + quoted(job.status) + R"(,"media_type":"movie")";
    if (job.lastError) {
        json += R"(,"last_error":)" + quoted(*job.lastError);
    }
    if (job.feedItemID) {
        json += R"(,"rorAravFeedItemID":)" + quoted(*job.feedItemID);
    }
    if (!job.fields.empty()) {
        json += "," + job.fields;
    }
    return json + "}";
}

// Reads the jobs without locking; the caller holds mutex_. Queued jobs are not active: with one
// queued and one downloading after a prepare, the count is 1 and safe_to_shutdown is false until
// the second leaves that status.
std::string AdminAPIServer::shutdownJSON() const
{
    std::size_t active = 0;
    for (const Job& job : jobs_) {
        active += job.status == "downloading" || job.status == "processing" ? 1 : 0;
    }
    return R"({"accepting_jobs":)" + std::string(acceptingJobs_ ? "true" : "false") + R"(,"active_job_count":)" +
           std::to_string(active) + R"(,"safe_to_shutdown":)" + (!acceptingJobs_ && active == 0 ? "true" : "false") +
           "}";
}

// Runs on the FakeServer's calling thread, possibly several at once. mutex_ is held for the token
// check and fault lookup, released for any sleep, and taken again for routing.
ScriptedReply AdminAPIServer::answer(const RecordedRequest& request)
{
    std::optional<ScriptedReply> fault;
    std::chrono::milliseconds wait{0};
    {
        std::unique_lock lock(mutex_);
        const std::string authorization = request.header("Authorization");
        const std::string token = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : "";
        // Checked before holds and faults, so a request without an allowed token gets 403 at once,
        // whatever is scripted for its path. A token withdrawn while a request is held does not
        // affect that request.
        if (!administratorTokens_.contains(token)) {
            return ScriptedReply::withStatus(403, accessRequiredBody);
        }
        // The wait gives up mutex_, so a test can still call release and other requests go on. The
        // condition looks the entry up afresh on each check because the map may have changed
        // meanwhile.
        released_.wait(lock, [&] {
            const auto found = faults_.find({request.method, request.path});
            return closing_ || found == faults_.end() || !found->second.held;
        });
        // Looked up again after the wait, as clearFaults may have removed the entry, and copied
        // out so that nothing points into faults_ once the lock is gone.
        if (const auto found = faults_.find({request.method, request.path}); found != faults_.end()) {
            fault = found->second.reply;
            wait = found->second.delay;
        }
    }
    // A scripted reply ends the request here, so the state stays untouched: a failed DELETE
    // removes nothing. Its delay travels in the reply instead of being slept out on this thread.
    if (fault) {
        fault->delay = wait;
        return *fault;
    }
    if (wait.count() > 0) {
        // Slept without mutex_, so other requests and the test's own calls are not blocked. The
        // request takes effect only after the delay.
        std::this_thread::sleep_for(wait);
    }
    // Held for the whole of route, which makes a request's reads and changes one step to other
    // threads.
    std::lock_guard lock(mutex_);
    return route(request);
}

// The caller must hold mutex_. The helpers used here, such as nextID and shutdownJSON, rely on
// that, and calling one of the public methods would lock it a second time.
ScriptedReply AdminAPIServer::route(const RecordedRequest& request)
{
    const std::vector<std::string> s = segments(request.path);
    const std::string& method = request.method;
    const auto at = [&](std::size_t index) -> const std::string& {
        // The lambda returns a reference, so the empty text has to outlive the call.
        static const std::string none;
        return index < s.size() ? s[index] : none;
    };
    if (at(0) != "api") {
        return notFound();
    }
    // The item's id is s[3]. It is stored on the job without being looked up in feed_.
    if (at(1) == "rorarav" && at(2) == "items" && at(4) == "download" && method == "POST") {
        Job job{nextID(), "queued", std::nullopt, at(3)};
        jobs_.push_back(job);
        return ScriptedReply::json(jobJSON(job), 201);
    }
    if (at(1) != "admin") {
        return notFound();
    }
    const std::string& area = at(2);
    if (area == "analytics" && method == "GET") {
        // A generated body depends only on its path and the row count: each is made once (the
        // large ones take longer to make than to send).
        const std::string key = std::to_string(analyticsRows_) + " " + request.path;
        auto made = analyticsBodies_.find(key);
        if (made == analyticsBodies_.end()) {
            // An unknown path returns before the cache is filled, so only real bodies are kept.
            std::optional<std::string> body = analyticsBody(s);
            if (!body) {
                return notFound();
            }
            made = analyticsBodies_.emplace(key, std::move(*body)).first;
        }
        ScriptedReply reply = ScriptedReply::json(made->second);
        // The server library compresses a bare "application/json" answer with brotli at its
        // highest quality, which takes seconds for a body of 10,000 rows; with a charset it
        // sends the body as it is.
        reply.contentType = "application/json; charset=utf-8";
        return reply;
    }
    if (area == "users") {
        if (s.size() == 3 && method == "POST") {
            Person person{nextID(), stringMember(request.body, "email").value_or(""),
                          stringMember(request.body, "displayName"), false, {}};
            people_.push_back(person);
            return ScriptedReply::json(personJSON(person), 201);
        }
        // Without an id in the path at(3) is empty and matches no generated id, so a GET of the
        // bare user list ends in 404.
        const auto person = std::ranges::find_if(people_, [&](const Person& p) { return p.id == at(3); });
        if (person == people_.end()) {
            return notFound();
        }
        if (s.size() == 4 && method == "PATCH") {
            if (auto email = stringMember(request.body, "email")) {
                person->email = *email;
            }
            // Looks for the key itself, because stringMember gives none both for an absent member
            // and for null. Absent leaves the name alone; null clears it.
            if (request.body.find(R"("displayName":)") != std::string::npos) {
                person->displayName = stringMember(request.body, "displayName");
            }
            return ScriptedReply::json(personJSON(*person));
        }
        if (s.size() == 4 && method == "DELETE") {
            people_.erase(person);
            return noContent();
        }
        if (at(4) == "admin" && method == "PATCH") {
            // A missing isAdmin compares unequal to "true" and so withdraws the role.
            person->isAdmin = literalMember(request.body, "isAdmin") == "true";
            return ScriptedReply::json(personJSON(*person));
        }
        // Only confirms that the person exists; nothing is stored.
        if (at(4) == "password" && at(5) == "reset" && method == "POST") {
            return noContent();
        }
        if (at(4) == "sessions") {
            if (s.size() == 5 && method == "GET") {
                std::vector<std::string> items;
                for (const std::string& id : person->sessions) {
                    items.push_back(R"({"id":)" + quoted(id) + R"(,"accessTokenCount":1,"isCurrent":false})");
                }
                const std::int64_t page = queryNumber(request, "page", 1);
                const std::int64_t per = queryNumber(request, "per", 20);
                return ScriptedReply::json(R"({"items":)" + pageOf(items, page, per) + R"(,"metadata":)" +
                                           metadataJSON(page, per, items.size()) + "}");
            }
            if (s.size() == 5 && method == "DELETE") {
                person->sessions.clear();
                return noContent();
            }
            if (s.size() == 6 && method == "DELETE") {
                const auto session = std::ranges::find(person->sessions, at(5));
                if (session == person->sessions.end()) {
                    return notFound();
                }
                person->sessions.erase(session);
                return noContent();
            }
        }
        return notFound();
    }
    if (area == "movies" && method == "POST") {
        if (at(3) == "scan") {
            return ScriptedReply::json(R"({"created":[],"updated":[],"tmdb_imports":[],"errors":[]})");
        }
        if (at(3) == "tmdb-import") {
            return ScriptedReply::json(R"({"movieID":)" + quoted(nextID()) +
                                       R"(,"created_movie":true,"created_core":true,"updated_core":false})");
        }
    }
    if (area == "requests" && method == "GET") {
        const std::string status = queryValue(request, "status");
        const std::string mediaType = queryValue(request, "mediaType");
        const std::set<std::string> statuses = commaSeparated(queryValue(request, "statuses"));
        const std::set<std::string> mediaTypes = commaSeparated(queryValue(request, "mediaTypes"));
        std::vector<std::string> items;
        for (const MediaRequest& item : mediaRequests_) {
            // An empty filter lets everything through, and the single and the plural form must
            // both fit: status=pending with statuses=approved lists nothing.
            const bool statusFits = (status.empty() || item.status == status) &&
                                    (statuses.empty() || statuses.contains(item.status));
            const bool typeFits = (mediaType.empty() || item.mediaType == mediaType) &&
                                  (mediaTypes.empty() || mediaTypes.contains(item.mediaType));
            if (statusFits && typeFits) {
                items.push_back(item.json);
            }
        }
        const std::int64_t page = queryNumber(request, "page", 1);
        const std::int64_t limit = queryNumber(request, "limit", 20);
        return ScriptedReply::json(R"({"items":)" + pageOf(items, page, limit) + R"(,"page":)" + std::to_string(page) +
                                   R"(,"limit":)" + std::to_string(limit) + R"(,"total":)" +
                                   std::to_string(items.size()) + "}");
    }
    // The feed list lies under /api/admin, unlike the download route above, and its default page
    // size is 50 where the other lists use 20.
    if (area == "rorarav" && at(3) == "items" && method == "GET") {
        std::vector<std::string> items;
        for (const auto& [id, title] : feed_) {
            items.push_back(R"({"id":)" + quoted(id) + R"(,"title":)" + quoted(title) + "}");
        }
        const std::int64_t page = queryNumber(request, "page", 1);
        const std::int64_t per = queryNumber(request, "per", 50);
        return ScriptedReply::json(R"({"items":)" + pageOf(items, page, per) + R"(,"metadata":)" +
                                   metadataJSON(page, per, items.size()) + "}");
    }
    if (area == "torrent-downloads") {
        if (s.size() == 3 && method == "GET") {
            const std::string status = queryValue(request, "status");
            const std::set<std::string> statuses = commaSeparated(queryValue(request, "statuses"));
            const bool includeFailed = queryValue(request, "includeFailed") == "true";
            std::vector<std::string> items;
            for (const Job& job : jobs_) {
                // Failed jobs stay hidden unless asked for by includeFailed=true, status=failed or
                // a statuses list naming failed. With one queued and one failed job, a plain
                // request lists one item and reports a total of 1.
                const bool fits = (status.empty() || job.status == status) &&
                                  (statuses.empty() || statuses.contains(job.status)) &&
                                  (includeFailed || job.status != "failed" || status == "failed" ||
                                   statuses.contains("failed"));
                if (fits) {
                    items.push_back(jobJSON(job));
                }
            }
            const std::int64_t page = queryNumber(request, "page", 1);
            const std::int64_t per = queryNumber(request, "per", 20);
            return ScriptedReply::json(R"({"items":)" + pageOf(items, page, per) + R"(,"metadata":)" +
                                       metadataJSON(page, per, items.size()) + "}");
        }
        const auto job = std::ranges::find_if(jobs_, [&](const Job& j) { return j.id == at(3); });
        if (job == jobs_.end()) {
            return notFound();
        }
        if (s.size() == 4 && method == "GET") {
            return ScriptedReply::json(jobJSON(*job));
        }
        if (s.size() == 4 && method == "DELETE") {
            // The job stays in jobs_, so it can still be fetched and listed as cancelled.
            job->status = "cancelled";
            return noContent();
        }
        if (at(4) == "retry" && method == "POST") {
            if (refusedRetries_.contains(job->id)) {
                return ScriptedReply::withStatus(409, R"({"error":true,"reason":"Retry unavailable"})");
            }
            // A failed job is left as it is and a new queued one takes over its feed item, without
            // the old error. A job in any other status is queued again in place and keeps its
            // error.
            if (job->status == "failed") {
                const std::string original = job->id;
                // Everything needed from the old job is copied before the push_back, which can
                // invalidate the iterator.
                Job replacement{nextID(), "queued", std::nullopt, job->feedItemID};
                replacements_[original] = replacement.id;
                jobs_.push_back(replacement);
                return ScriptedReply::json(jobJSON(replacement));
            }
            job->status = "queued";
            return ScriptedReply::json(jobJSON(*job));
        }
        // Queues the same job again whatever its status, under the same id, and clears its error.
        if (at(4) == "force-retry" && method == "POST") {
            job->status = "queued";
            job->lastError.reset();
            return ScriptedReply::json(jobJSON(*job));
        }
        return notFound();
    }
    if (area == "auto-downloads" && at(3) == "shows") {
        if (s.size() == 4 && method == "GET") {
            std::string items;
            for (const auto& [id, tmdbID] : followed_) {
                items += (items.empty() ? "" : ",") + std::string(R"({"id":)") + quoted(id) + R"(,"tmdbID":)" +
                         std::to_string(tmdbID) + "}";
            }
            return ScriptedReply::json("[" + items + "]");
        }
        if (s.size() == 4 && method == "POST") {
            // The number's text is reused as it stands in the reply: {"tmdbID":1399} stores 1399
            // and sends 1399 back. A missing member counts as 0.
            const std::string tmdbText = literalMember(request.body, "tmdbID").value_or("0");
            const std::pair<std::string, std::int64_t> show{nextID(), std::stoll(tmdbText)};
            followed_.push_back(show);
            return ScriptedReply::json(R"({"id":)" + quoted(show.first) + R"(,"tmdbID":)" + tmdbText + "}", 201);
        }
        if (s.size() == 5 && method == "DELETE") {
            // Compared as text, so a segment that is not a number is simply not found. Of a show
            // followed twice, one entry goes per request.
            const auto show = std::ranges::find_if(
                followed_, [&](const auto& entry) { return std::to_string(entry.second) == at(4); });
            if (show == followed_.end()) {
                return notFound();
            }
            followed_.erase(show);
            return noContent();
        }
    }
    if (area == "shows") {
        if (at(3) == "tmdb" && s.size() == 5 && method == "DELETE") {
            const std::int64_t tmdbID = std::stoll(at(4));
            // The shows themselves are not modelled, only their deletions: the first DELETE of an
            // id gives 204 and a repeat gives 404.
            if (std::ranges::find(deletedShows_, tmdbID) != deletedShows_.end()) {
                return notFound();
            }
            deletedShows_.push_back(tmdbID);
            return noContent();
        }
        if (at(3) == "missing-released-episodes" && method == "GET") {
            return ScriptedReply::json(report_);
        }
    }
    // Prepare and resume only flip the flag and leave the jobs alone. All three answers use the
    // same body, so a test can read the effect from the reply.
    if (area == "shutdown") {
        if (at(3) == "prepare" && method == "POST") {
            acceptingJobs_ = false;
            return ScriptedReply::json(shutdownJSON());
        }
        if (at(3) == "resume" && method == "POST") {
            acceptingJobs_ = true;
            return ScriptedReply::json(shutdownJSON());
        }
        if (at(3) == "status" && method == "GET") {
            return ScriptedReply::json(shutdownJSON());
        }
    }
    // Also reached by a known area with a method or tail that no branch took, so a wrong method
    // gives 404 and not 405.
    return notFound();
}

} // namespace Vantrel::Testing
