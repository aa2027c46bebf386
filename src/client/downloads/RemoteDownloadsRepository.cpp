/*
 * Talks to the download API and drives a ready file from its stored URL to a finished local
 * record. The job and option calls share one shape: hop to the main executor, send a typed
 * request, then convert the reply, filling in the asset the caller asked for. `downloadFile`
 * resolves the URL against the API base, checks the result, decides on authorization and only then
 * calls the file downloader. The coroutines read `configuration_` after suspending, so the
 * repository must outlive the tasks it returns.
 */
#include "client/downloads/RemoteDownloadsRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "client/data/remote/RequestSupport.h"
#include "client/downloads/DownloadJobResponse.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/DownloadOptionsResponse.h"
#include "client/downloads/RemoteDownloadsRequests.h"
#include "network/coding/CodingError.h"
#include "network/coding/EmptyResponse.h"
#include "network/core/NetworkError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::URL;

namespace {

/// Every operation moves to the main executor first.
Architecture::HopAwaiter onMainExecutorForDownloads() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

// Goes through `unsigned char` because `std::tolower` is undefined for negative values, which a
// plain `char` above 0x7F can be.
std::string lowercasedRepositoryText(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isWebScheme(const std::string& scheme)
{
    const std::string lowered = lowercasedRepositoryText(scheme);
    return lowered == "http" || lowered == "https";
}

// An explicit port wins; otherwise http gives 80 and https 443. Other schemes give none, so two
// such URLs would compare equal on port, which is why `hasSameOrigin` checks for web schemes
// first.
std::optional<std::uint16_t> effectivePort(const URL& url)
{
    if (std::optional<std::uint16_t> port = url.port()) {
        return port;
    }
    const std::string scheme = lowercasedRepositoryText(url.scheme());
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    return std::nullopt;
}

/// A server text in a diagnostic line: control characters, quotes and backslashes escaped, so
/// a text can neither start a line of its own nor end a quoted field.
std::string escapedDiagnosticText(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            // The remaining control bytes become two hex digits: 0x1B is written as `\x1B`, from
            // high nibble 1 and low nibble 11. Bytes from 0x80 up pass unchanged, so UTF-8 text
            // stays readable. The comparison uses the unsigned value because a signed `char` would
            // make those bytes negative and send them into this branch.
            if (byte < 0x20 || byte == 0x7F) {
                escaped += "\\x";
                escaped.push_back(digits[byte >> 4]);
                escaped.push_back(digits[byte & 0xF]);
            } else {
                escaped.push_back(c);
            }
        }
    }
    return escaped;
}

// `std::to_chars` without a format gives the shortest text that reads back as the same value,
// independent of the locale. It writes 1.0 as "1", so ".0" is appended; 0.25 already has a point
// and stays "0.25". Searching for "e" leaves exponents such as "1e+30" alone, and "n" does the
// same for "inf" and "nan".
std::string shortestDecimal(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Fallback for lookups by job or batch id, where the caller names no asset. It is a movie without
// identifiers, so `carriesEpisodeIdentity` is false for it.
const MediaDownloadAsset& placeholderAsset()
{
    static const MediaDownloadAsset asset(MediaDownloadAssetType::movie, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt);
    return asset;
}

// The type alone is not enough: an episode job lacking either its show or its episode id counts as
// unidentified.
bool carriesEpisodeIdentity(const DownloadPreparationJob& job)
{
    return job.asset.type == MediaDownloadAssetType::episode && job.asset.showID && job.asset.episodeID;
}

[[noreturn]] void failSeasonReply(std::string description)
{
    throw VantrelNetwork::DecodingError(VantrelNetwork::DecodingError::Kind::dataCorrupted, "", std::move(description));
}

} // namespace

RemoteDownloadsRepository::RemoteDownloadsRepository(Configuration configuration)
    : configuration_(std::move(configuration))
{
}

void RemoteDownloadsRepository::diagnose(const std::string& line) const
{
    // Calling an empty `std::function` throws `std::bad_function_call`, so a missing sink has to
    // be skipped for logging to stay optional.
    if (configuration_.diagnostics) {
        configuration_.diagnostics(line);
    }
}

Task<DownloadOptionSet> RemoteDownloadsRepository::fetchOptions(MediaDownloadAsset asset)
{
    co_await onMainExecutorForDownloads();
    DownloadOptionsResponse response = co_await configuration_.client->send<DownloadOptionsResponse>(
        RemoteDownloadsRequests::GetDownloadOptionsRequest(asset), configuration_.decoder);
    DownloadOptionSet set;
    // The reply may leave out its asset; the one requested then identifies the set.
    set.asset = response.asset.value_or(asset);
    set.videoOptions = std::move(response.videoOptions);
    set.audioOptions = std::move(response.audioOptions);
    set.subtitleOptions = std::move(response.subtitleOptions);
    set.defaults = std::move(response.defaults);
    co_return set;
}

Task<DownloadPreparationJob> RemoteDownloadsRepository::createMovieJob(boost::uuids::uuid movieID,
                                                                       DownloadSelection selection)
{
    co_await onMainExecutorForDownloads();
    const DownloadJobResponse response = co_await configuration_.client->send<DownloadJobResponse>(
        RemoteDownloadsRequests::CreateDownloadJobRequest(
            DownloadJobRequestBody{DownloadJobRequestBody::Movie{movieID, std::move(selection)}},
            RemoteDownloadsRequests::jobRequestEncoder()),
        configuration_.decoder);
    // The requested movie is handed over as the fallback asset, since this call knows which title
    // it asked for, unlike `fetchJob`.
    co_return response.job(MediaDownloadAsset::movie(movieID), configuration_.imageBase);
}

Task<DownloadPreparationJob> RemoteDownloadsRepository::createEpisodeJob(boost::uuids::uuid showID,
                                                                         boost::uuids::uuid episodeID,
                                                                         DownloadSelection selection)
{
    co_await onMainExecutorForDownloads();
    const DownloadJobResponse response = co_await configuration_.client->send<DownloadJobResponse>(
        RemoteDownloadsRequests::CreateDownloadJobRequest(
            DownloadJobRequestBody{DownloadJobRequestBody::Episode{showID, episodeID, std::move(selection)}},
            RemoteDownloadsRequests::jobRequestEncoder()),
        configuration_.decoder);
    co_return response.job(MediaDownloadAsset::episode(showID, episodeID), configuration_.imageBase);
}

Task<DownloadBatch> RemoteDownloadsRepository::createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                                std::vector<SeasonDownloadEpisodeSelection> selections)
{
    co_await onMainExecutorForDownloads();
    // `selections` is passed without a move because reconciling the reply below still needs the
    // same list in the same order.
    const DownloadBatchResponse response = co_await configuration_.client->send<DownloadBatchResponse>(
        RemoteDownloadsRequests::CreateSeasonDownloadJobsRequest(
            SeasonDownloadJobRequestBody(showID, seasonNumber, selections), RemoteDownloadsRequests::jobRequestEncoder()),
        configuration_.decoder);
    co_return reconciledSeasonBatch(
        response.batch(MediaDownloadAsset::season(showID, seasonNumber), configuration_.imageBase), showID, selections);
}

Task<DownloadPreparationJob> RemoteDownloadsRepository::fetchJob(std::string jobID)
{
    co_await onMainExecutorForDownloads();
    const DownloadJobResponse response = co_await configuration_.client->send<DownloadJobResponse>(
        RemoteDownloadsRequests::GetDownloadJobRequest(std::move(jobID)), configuration_.decoder);
    co_return response.job(placeholderAsset(), configuration_.imageBase);
}

Task<DownloadBatch> RemoteDownloadsRepository::fetchBatch(std::string batchID)
{
    co_await onMainExecutorForDownloads();
    const DownloadBatchResponse response = co_await configuration_.client->send<DownloadBatchResponse>(
        RemoteDownloadsRequests::GetDownloadBatchRequest(std::move(batchID)), configuration_.decoder);
    co_return response.batch(placeholderAsset(), configuration_.imageBase);
}

Task<void> RemoteDownloadsRepository::cancelJob(std::string jobID)
{
    co_await onMainExecutorForDownloads();
    co_await configuration_.client->send<VantrelNetwork::EmptyResponse>(
        RemoteDownloadsRequests::CancelDownloadJobRequest(jobID), configuration_.decoder);
}

// Derives the subdirectory from the same layout and uses the same download id as `downloadFile`
// hands to the downloader. The two must stay in step, or the removal would look for resume data in
// a different place from the transfer.
Task<void> RemoteDownloadsRepository::removeTransferData(MediaDownload download)
{
    co_await onMainExecutorForDownloads();
    const DownloadLocalFileLayout layout = DownloadLocalFileLayout::layout(download);
    co_await configuration_.fileDownloader->removeResumeData(download.id, layout.subdirectory());
}

DownloadBatch RemoteDownloadsRepository::reconciledSeasonBatch(DownloadBatch batch, const boost::uuids::uuid& showID,
                                                               const std::vector<SeasonDownloadEpisodeSelection>& selections)
{
    // The count is checked first because the loop below pairs jobs and selections by index; with 3
    // selections and 2 jobs there would be no telling which episode was dropped.
    if (batch.jobs.size() != selections.size()) {
        failSeasonReply("Invalid season download response: expected " + std::to_string(selections.size()) +
                        " jobs, received " + std::to_string(batch.jobs.size()) + ".");
    }
    const std::size_t identified = static_cast<std::size_t>(std::ranges::count_if(batch.jobs, carriesEpisodeIdentity));
    // Jobs that all name their episode are kept as the server sent them. An empty batch for an
    // empty request also ends here, since 0 equals 0.
    if (identified == batch.jobs.size()) {
        return batch;
    }
    // With 1 of 3 jobs identified, the order of the other two cannot be relied on, so the reply is
    // refused rather than filled in by guesswork.
    if (identified != 0) {
        failSeasonReply(
            "Invalid season download response: jobs must either all include episode identity or all omit it.");
    }
    // Reached only when no job is identified and the counts match, so `selections[i]` is in range
    // and position is the one link left between job and episode.
    for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        batch.jobs[i].asset = MediaDownloadAsset::episode(showID, selections[i].episodeID);
    }
    return batch;
}

// Decides in `downloadFile` whether the owner's authorization goes along, so anything incomplete
// counts as different: a missing or empty host, or a scheme other than http and https. Https
// without a port matches https on 443, while http without one does not match http on 8080.
bool RemoteDownloadsRepository::hasSameOrigin(const URL& a, const URL& b)
{
    const std::optional<std::string> hostA = a.host();
    const std::optional<std::string> hostB = b.host();
    if (!hostA || !hostB || hostA->empty() || hostB->empty() || !isWebScheme(a.scheme()) || !isWebScheme(b.scheme())) {
        return false;
    }
    return lowercasedRepositoryText(a.scheme()) == lowercasedRepositoryText(b.scheme()) &&
        lowercasedRepositoryText(*hostA) == lowercasedRepositoryText(*hostB) && effectivePort(a) == effectivePort(b);
}

// Builds the text from chosen parts instead of cutting pieces out of the full URL, so a query or
// password cannot slip through. A bare path "/x" prints as "-://-/x". Escaping comes last and
// covers scheme, host and path together.
std::string RemoteDownloadsRepository::sanitizedURLDescription(const URL& url)
{
    const std::optional<std::string> host = url.host();
    std::string text = url.scheme().empty() ? "-" : url.scheme();
    text += "://";
    text += host && !host->empty() ? *host : "-";
    if (const std::optional<std::uint16_t> port = url.port()) {
        text += ":" + std::to_string(*port);
    }
    text += url.percentEncodedPath();
    return escapedDiagnosticText(text);
}

std::string RemoteDownloadsRepository::downloadDiagnosticSummary(const MediaDownload& download)
{
    std::error_code error;
    // `symlink_status` looks at the link itself, so a link whose target is gone still prints
    // `localExists=true`. The overload taking an error code keeps an unreadable path from throwing
    // out of a log line; it then counts as absent.
    const bool localExists = download.localFilePath && !download.localFilePath->empty() &&
        std::filesystem::exists(std::filesystem::symlink_status(*download.localFilePath, error));
    // A missing text prints as "-" inside the quotes, so the field is present in each line and a
    // reader can split on fixed names.
    const auto quoted = [](const std::optional<std::string>& text) {
        return "\"" + (text ? escapedDiagnosticText(*text) : std::string("-")) + "\"";
    };
    return "id=" + escapedDiagnosticText(download.id) + " state=" + std::string(rawValue(download.state)) +
        " stage=" + (download.stage ? std::string(rawValue(*download.stage)) : std::string("-")) +
        " progress=" + (download.progress ? shortestDecimal(*download.progress) : std::string("-")) +
        " hasURL=" + (download.downloadURL ? "true" : "false") + " filename=" + quoted(download.filename) +
        " localPath=" + quoted(download.localFilePath) + " localExists=" + (localExists ? "true" : "false") +
        " fileSize=" + (download.fileSize ? std::to_string(*download.fileSize) : std::string("-")) +
        " lastError=" + quoted(download.lastErrorMessage);
}

std::string RemoteDownloadsRepository::diagnosticText(std::string_view text)
{
    return escapedDiagnosticText(text);
}

std::string RemoteDownloadsRepository::diagnosticNumber(double value)
{
    return shortestDecimal(value);
}

// Like `downloadDiagnosticSummary`, but for a job that has no local file yet. The URL appears only
// as true or false, which keeps its query out of the log.
std::string RemoteDownloadsRepository::downloadJobDiagnosticSummary(const DownloadPreparationJob& job)
{
    return "status=" + std::string(rawValue(job.status)) +
        " stage=" + (job.stage ? std::string(rawValue(*job.stage)) : std::string("-")) +
        " progress=" + (job.progress ? shortestDecimal(*job.progress) : std::string("-")) +
        " hasURL=" + (job.downloadURL ? "true" : "false") + " filename=\"" +
        (job.filename ? escapedDiagnosticText(*job.filename) : std::string("-")) + "\"" +
        " contentLength=" + (job.contentLength ? std::to_string(*job.contentLength) : std::string("-"));
}

// Returns the URL to fetch together with the base used, so the caller can compare origins without
// asking the provider again. Without a provider the second part is empty, and `downloadFile` then
// sends no authorization. The provider is awaited on each call, so a changed server address takes
// effect with the next transfer.
Task<std::pair<URL, std::optional<URL>>> RemoteDownloadsRepository::resolvedDownloadTarget(URL url) const
{
    if (!configuration_.downloadBaseURLProvider) {
        co_return std::pair<URL, std::optional<URL>>(std::move(url), std::nullopt);
    }
    const URL base = co_await configuration_.downloadBaseURLProvider();
    const std::optional<std::string> host = url.host();
    const bool hasScheme = !url.scheme().empty();
    const bool hasHost = host && !host->empty();
    // Two kinds of URL belong to the API server: one with neither scheme nor host, such as
    // "files/7", and one whose path lies under the jobs prefix, whatever host it names. The rest
    // are returned unchanged, including a URL with a host but no scheme, which the web check in
    // `downloadFile` then refuses.
    const bool intoServer = (!hasScheme && !hasHost) || url.percentEncodedPath().starts_with("/api/downloads/jobs/");
    if (!intoServer) {
        co_return std::pair<URL, std::optional<URL>>(std::move(url), base);
    }
    if (hasScheme && hasHost) {
        const std::optional<std::string> baseHost = base.host();
        // A base without scheme or host offers nothing to rebuild on, so the stored URL is kept.
        if (base.scheme().empty() || !baseHost || baseHost->empty()) {
            co_return std::pair<URL, std::optional<URL>>(std::move(url), base);
        }
        // A colon in a host means an IPv6 literal. It needs brackets in a URL, otherwise its
        // colons could not be told from the one before the port.
        const bool bracketed = baseHost->find(':') != std::string::npos;
        std::string text = base.scheme() + "://" + (bracketed ? "[" + *baseHost + "]" : *baseHost);
        if (const std::optional<std::uint16_t> port = base.port()) {
            text += ":" + std::to_string(*port);
        }
        // Only scheme, host and port come from the base; its own path is not added, as the stored
        // path is already complete. With base host "h" and port 8443, the path
        // "/api/downloads/jobs/7/file" and query "t=1" become
        // "h:8443/api/downloads/jobs/7/file?t=1" after the scheme. The percent-encoded parts are
        // copied as they are, so nothing is encoded twice.
        text += url.percentEncodedPath();
        if (const std::optional<std::string> query = url.percentEncodedQuery()) {
            text += "?" + *query;
        }
        if (const std::optional<std::string> fragment = url.percentEncodedFragment()) {
            text += "#" + *fragment;
        }
        std::optional<URL> rebased = URL::make(text);
        // If the rebuilt text does not parse, the stored URL is returned and still has to pass the
        // caller's web check.
        co_return std::pair<URL, std::optional<URL>>(rebased ? std::move(*rebased) : std::move(url), base);
    }
    // Reached by relative URLs, and by jobs paths that have only a scheme or only a host; ordinary
    // resolution against the base handles them, with the stored URL as the fallback.
    std::optional<URL> resolved = resolvedAgainstBase(base, url.absoluteString());
    co_return std::pair<URL, std::optional<URL>>(resolved ? std::move(*resolved) : std::move(url), base);
}

// Same transfer with no names held by other downloads.
Task<MediaDownload> RemoteDownloadsRepository::downloadFile(MediaDownload download, ProgressHandler progressHandler)
{
    return downloadFile(std::move(download), std::move(progressHandler), {});
}

// Runs one transfer from record to finished record. It works on its own copy of `download`, so
// when a step throws, the caller's record is untouched and no result with state `downloaded`
// exists.
Task<MediaDownload> RemoteDownloadsRepository::downloadFile(MediaDownload download, ProgressHandler progressHandler,
                                                            std::vector<std::string> heldFiles)
{
    co_await onMainExecutorForDownloads();
    if (!download.downloadURL) {
        diagnose("repo_download_missing_url " + downloadDiagnosticSummary(download));
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    // Resolution has to come before the checks below: a stored URL may be relative and gain its
    // scheme and host only here.
    auto [url, apiBaseURL] = co_await resolvedDownloadTarget(*download.downloadURL);
    // Only web addresses are fetched: a server must not point the downloader at a local file.
    if (!isWebScheme(url.scheme()) || !url.host() || url.host()->empty()) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    std::optional<DownloadFileAuthorizationContext> context;
    // Authorization needs a known API base, a record with an owner and a file on the API's own
    // origin. A file on another host is still fetched, but with an empty context, so the owner's
    // authorization is not offered there.
    if (apiBaseURL && download.ownerID && hasSameOrigin(url, *apiBaseURL)) {
        context = DownloadFileAuthorizationContext{*download.ownerID, *apiBaseURL};
    }
    // Written before the transfer, so a failed one still leaves its target in the log. Both URLs
    // are given because resolution may have moved the file to another host.
    diagnose("repo_download_start " + downloadDiagnosticSummary(download) + " url=" + sanitizedURLDescription(url) +
             " originalURL=" + sanitizedURLDescription(*download.downloadURL) +
             " authorized=" + (context ? "true" : "false"));
    const DownloadLocalFileLayout layout = DownloadLocalFileLayout::layout(download);
    // `heldFiles` lets the layout choose a name that differs from its default; the line below
    // records when that happened.
    const std::string filename = layout.distinctFilename(heldFiles);
    if (filename != layout.filename) {
        diagnose("repo_download_distinct_name id=" + escapedDiagnosticText(download.id) + " filename=\"" +
                 escapedDiagnosticText(filename) + "\"");
    }
    // The record's expected length and checksum go along for validation, and its id is the same
    // key that `removeTransferData` passes later.
    const DownloadedDownloadFile file = co_await configuration_.fileDownloader->downloadFile(
        url, filename, layout.subdirectory(), download.id, context,
        DownloadFileValidation{download.expectedContentLength, download.checksum}, std::move(progressHandler));
    const std::string path = file.fileURL.path();
    diagnose("repo_download_file_complete id=" + escapedDiagnosticText(download.id) +
             " fileSize=" + (file.fileSize ? std::to_string(*file.fileSize) : std::string("-")) + " path=\"" +
             escapedDiagnosticText(path) + "\"");
    // `download` must not be used after this move, so the completion line that needs its id is
    // written above.
    MediaDownload result = std::move(download);
    result.state = MediaDownloadState::downloaded;
    result.stage = DownloadJobStage::ready;
    result.progress = 1.0;
    result.localFilePath = path;
    result.fileSize = file.fileSize;
    // Cleared so that a download which succeeds on a retry does not keep showing the earlier
    // failure.
    result.lastErrorMessage.reset();
    diagnose("repo_download_complete " + downloadDiagnosticSummary(result));
    co_return result;
}

Task<DownloadedDownloadFile> UnavailableDownloadFileDownloader::downloadFile(URL, std::string, std::string,
                                                                             ProgressHandler)
{
    throw Architecture::AppError::network("Downloading files is not available yet.");
    // Never reached, but the `co_return` makes this function a coroutine. Without it the throw
    // would leave the call directly; as a coroutine body, the exception is handed to the task's
    // promise.
    co_return DownloadedDownloadFile{URL("file:///"), std::nullopt};
}

} // namespace Vantrel
