/*
 * Holds the outcome of each finished transfer until a caller takes it, in memory and as files that
 * a later run can read back. A transfer's description is the stem of its four files: partial body,
 * resume record, staged body and JSON metadata. A finished body is first staged by
 * `retainFinishedFile`; `completeTask` then settles the outcome, writes the metadata and either
 * calls the waiting delegate or parks the result for `registerDelegate` or `takeCompletedResult`.
 * One lock covers the maps and the file changes, and delegates are called after it is released.
 * Discarded task identifiers are remembered, so a transfer that ends late still ends as cancelled.
 */
#include "client/downloads/OfflineDownloadCompletionStore.h"

#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/support/Base64.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace Vantrel {

using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::URL;

namespace {

// Best effort: a file that is already gone or cannot be removed is passed over, so cleaning up
// never replaces the outcome being handled.
void removeStagedItem(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// An error while looking counts as "not there", so callers treat an unreadable path like a missing
// file.
bool fileExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Wrapped as an exception pointer because that is the failure side of an outcome; a replaced
// waiter and a discarded task both receive this same error.
std::exception_ptr cancelledByDiscard()
{
    return std::make_exception_ptr(
        OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::cancelledCode, "cancelled"));
}

/// The response URL without user, password, query or fragment; "about:blank" without one.
std::string persistedURLText(const std::optional<URL>& url)
{
    if (!url || url->scheme().empty() || !url->host() || url->host()->empty()) {
        return "about:blank";
    }
    std::string text = url->scheme() + "://" + *url->host();
    if (const auto port = url->port()) {
        text += ':' + std::to_string(*port);
    }
    return text + url->percentEncodedPath();
}

// Keeps only what `rebuiltResponse` reads back. "statusCode" is written for HTTP answers alone,
// and its absence later selects the plain response type.
boost::json::object persistedResponse(const VantrelNetwork::URLResponse& response)
{
    boost::json::object object;
    object["url"] = persistedURLText(response.url());
    // -1 means the length is not known; on the way back it produces no Content-Length field.
    std::int64_t expected = -1;
    if (const auto* http = dynamic_cast<const HTTPURLResponse*>(&response)) {
        object["statusCode"] = http->statusCode();
        if (const auto type = http->headerValue("Content-Type")) {
            const std::string_view whole = *type;
            // `Text/HTML; Charset="UTF-8"; x=1` is split at the first semicolon: the left part
            // becomes "text/html", and the right part is lowercased, cut after "charset=" and
            // again at the next semicolon, then stripped of quotes to give "utf-8".
            const std::size_t semicolon = whole.find(';');
            const std::string_view mime = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(whole.substr(0, semicolon));
            if (!mime.empty()) {
                object["mimeType"] = VantrelNetwork::Text::asciiLowercased(mime);
            }
            if (semicolon != std::string_view::npos) {
                const std::string parameters = VantrelNetwork::Text::asciiLowercased(whole.substr(semicolon + 1));
                if (const std::size_t charset = parameters.find("charset="); charset != std::string::npos) {
                    std::string name = parameters.substr(charset + 8);
                    name = name.substr(0, name.find(';'));
                    std::erase(name, '"');
                    name = std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(name));
                    if (!name.empty()) {
                        object["textEncodingName"] = name;
                    }
                }
            }
        }
        if (const auto length = http->headerValue("Content-Length")) {
            std::int64_t value = -1;
            // The number must use up the whole field: "1024" is taken, while "1024, 1024" stops at
            // the comma and leaves -1. A number too large for 64 bits leaves `value` untouched, so
            // it ends as -1 too.
            if (std::from_chars(length->data(), length->data() + length->size(), value).ptr == length->data() + length->size()) {
                expected = value;
            }
        }
    }
    object["expectedContentLength"] = expected;
    return object;
}

/// The answer a persisted response stands for; absent when it does not read.
std::shared_ptr<const VantrelNetwork::URLResponse> rebuiltResponse(const boost::json::object& object)
{
    // The address and an integer length are required, as `persistedResponse` writes both every
    // time. Null makes `loadPersistedLocked` reject the whole metadata file.
    const boost::json::value* url = object.if_contains("url");
    const boost::json::value* expected = object.if_contains("expectedContentLength");
    if (!url || !url->is_string() || !expected || !expected->is_int64()) {
        return nullptr;
    }
    std::optional<URL> parsed = URL::make(url->get_string());
    const boost::json::value* status = object.if_contains("statusCode");
    if (!status) {
        return std::make_shared<const VantrelNetwork::URLResponse>(std::move(parsed));
    }
    if (!status->is_int64()) {
        return nullptr;
    }
    // Only the type and length fields are recreated; other headers of the answer do not survive
    // being persisted.
    VantrelNetwork::HTTPHeaders fields;
    const boost::json::value* mime = object.if_contains("mimeType");
    const boost::json::value* charset = object.if_contains("textEncodingName");
    if (mime && mime->is_string()) {
        std::string type(mime->get_string());
        // "text/html" and "utf-8" are joined again as "text/html; charset=utf-8". An encoding
        // stored without a type is dropped, as there is no field to attach it to.
        if (charset && charset->is_string()) {
            type += "; charset=" + std::string(charset->get_string());
        }
        fields.emplace("Content-Type", std::move(type));
    }
    if (expected->get_int64() >= 0) {
        fields.emplace("Content-Length", std::to_string(expected->get_int64()));
    }
    return std::make_shared<const HTTPURLResponse>(std::move(parsed), static_cast<int>(status->get_int64()), std::move(fields));
}

} // namespace

// Touches nothing on disk; the folder is created by `prepareAndSweep`, `prepareDirectory` or the
// first metadata write.
OfflineDownloadCompletionStore::OfflineDownloadCompletionStore(std::filesystem::path directory, SecureItem secureItem,
                                                               DescriptionInUse descriptionInUse)
    : directory_(std::move(directory)), secureItem_(std::move(secureItem)), descriptionInUse_(std::move(descriptionInUse))
{
}

// The description is used unchanged as the stem, so it has to be valid as a single file name.
// Removal by prefix depends on the stem coming first in the name.
std::filesystem::path OfflineDownloadCompletionStore::partialFileURL(std::string_view description) const
{
    return directory_ / (std::string(description) + ".part");
}
std::filesystem::path OfflineDownloadCompletionStore::resumeRecordURL(std::string_view description) const
{
    return directory_ / (std::string(description) + ".resume");
}
std::filesystem::path OfflineDownloadCompletionStore::stagedFileURL(std::string_view description) const
{
    return directory_ / (std::string(description) + ".download");
}
std::filesystem::path OfflineDownloadCompletionStore::metadataURL(std::string_view description) const
{
    return directory_ / (std::string(description) + ".json");
}

// A folder that could not be prepared is not reported here; the sweep then simply finds nothing to
// list. Use `prepareDirectory` when the error matters.
void OfflineDownloadCompletionStore::prepareAndSweep(std::chrono::system_clock::time_point now)
{
    std::lock_guard lock(lock_);
    (void)OfflineDownloadRecoveryStoragePolicy::prepareDirectory(directory_);
    removeStaleStagingArtifacts(now);
}

std::error_code OfflineDownloadCompletionStore::prepareDirectory()
{
    return OfflineDownloadRecoveryStoragePolicy::prepareDirectory(directory_);
}

// Expects the caller to hold the lock, and removes items that are too old or beyond the newest
// `keptItems`. Files are counted singly, so a staged body and its metadata take two places.
void OfflineDownloadCompletionStore::removeStaleStagingArtifacts(std::chrono::system_clock::time_point now)
{
    std::error_code error;
    std::filesystem::directory_iterator items(directory_, error);
    if (error) {
        return;
    }
    std::vector<std::pair<std::chrono::system_clock::time_point, std::filesystem::path>> dated;
    for (const auto& item : items) {
        const std::string name = item.path().filename().string();
        // Names starting with a dot are neither counted nor removed.
        if (name.starts_with(".")) {
            continue;
        }
        // `lstat` dates a symbolic link by itself rather than by its target. An item that cannot
        // be examined gets the earliest possible date, which sorts it last and marks it for
        // removal.
        struct stat status {};
        const auto date = ::lstat(item.path().c_str(), &status) != 0
                              ? std::chrono::system_clock::time_point::min()
                              : std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                    std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
        dated.emplace_back(date, item.path());
    }
    // Newest first, so that the index below tells how many newer items there are.
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t index = 0; index < dated.size(); ++index) {
        const auto& [date, path] = dated[index];
        // The test for the earliest date has to come before the subtraction, because `now - date`
        // would overflow with that value.
        if (index >= keptItems || date == std::chrono::system_clock::time_point::min() || now - date > staleAge) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
}

// A resume record is of use only together with the partial body it describes, so without the
// ".part" file the record is not even opened.
std::optional<DownloadResumeRecord> OfflineDownloadCompletionStore::leftResumeRecord(std::string_view description)
{
    std::lock_guard lock(lock_);
    if (!fileExists(partialFileURL(description))) {
        return std::nullopt;
    }
    std::ifstream input(resumeRecordURL(description), std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return input ? DownloadResumeRecord::decoded(bytes.str()) : std::nullopt;
}

// Hands out shared ownership, so the delegate stays alive for the caller even if `completeTask`
// takes it out of the map meanwhile.
std::shared_ptr<DownloadProgressDelegate> OfflineDownloadCompletionStore::progressDelegate(std::uint64_t taskIdentifier)
{
    std::lock_guard lock(lock_);
    const auto found = progressDelegates_.find(taskIdentifier);
    return found == progressDelegates_.end() ? nullptr : found->second;
}

// A returned value is the final answer: the task was discarded or had already finished, and the
// delegate was not stored, so it will not be called. Only an empty return means that the delegate
// is registered and will be completed later.
std::optional<OfflineDownloadOutcome> OfflineDownloadCompletionStore::registerDelegate(
    std::shared_ptr<DownloadProgressDelegate> delegate, std::uint64_t taskIdentifier, const std::string& description)
{
    std::shared_ptr<DownloadProgressDelegate> replaced;
    std::optional<OfflineDownloadOutcome> result;
    {
        std::lock_guard lock(lock_);
        if (discardedTaskIdentifiers_.contains(taskIdentifier)) {
            return cancelledByDiscard();
        }
        if (auto found = completedResults_.find(description); found != completedResults_.end()) {
            // Erased as it is taken, so a parked result goes to one caller only.
            result = std::move(found->second);
            completedResults_.erase(found);
        } else {
            std::shared_ptr<DownloadProgressDelegate>& slot = progressDelegates_[taskIdentifier];
            replaced = std::exchange(slot, std::move(delegate));
        }
    }
    if (replaced) {
        // A caller that still waited on the same transfer lost it to this one.
        replaced->complete(cancelledByDiscard());
    }
    return result;
}

// Moves the body to the staged name before `completeTask` looks for it there. A failure to stage
// is thrown, and the caller has to turn it into a failed outcome.
OfflineDownloadOutcome OfflineDownloadCompletionStore::retainFinishedFile(std::uint64_t taskIdentifier,
                                                                          const std::string& description,
                                                                          const ResumableFileTransfer::Outcome& answer)
{
    std::lock_guard lock(lock_);
    const std::filesystem::path staged = stagedFileURL(description);
    // The task may have been discarded while its last bytes arrived; checking under the same lock
    // as the staging keeps a discard from slipping in between.
    if (discardedTaskIdentifiers_.contains(taskIdentifier)) {
        if (answer.bodyInPartialFile) {
            removeStagedItem(partialFileURL(description));
        }
        return cancelledByDiscard();
    }
    if (answer.bodyInPartialFile) {
        std::error_code error;
        // Both names are in one folder, so the rename copies no data and replaces any earlier
        // staged file.
        std::filesystem::rename(partialFileURL(description), staged, error);
        if (error) {
            throw std::system_error(error, "the finished file could not be staged");
        }
        // Dropped only after the rename worked; if it fails, the partial body and its record are
        // both still there to resume from.
        removeStagedItem(resumeRecordURL(description));
    } else if (const std::error_code written = OfflineDownloadRecoveryStoragePolicy::writeDurably(staged, answer.otherBody)) {
        throw std::system_error(written, "the answer could not be staged");
    }
    // The checksum is passed on only for a body that came through the partial file; one written
    // from `otherBody` carries none.
    return OfflineDownloadFile{staged, answer.response, answer.bodyInPartialFile ? answer.sha256 : std::nullopt};
}

// Settles a task once. The outcome may be replaced on the way, by a cancellation or by a failure
// to secure the file, and what is persisted and delivered is the replaced one.
void OfflineDownloadCompletionStore::completeTask(std::uint64_t taskIdentifier, const std::string& description,
                                                  OfflineDownloadOutcome outcome)
{
    std::shared_ptr<DownloadProgressDelegate> delegate;
    {
        std::lock_guard lock(lock_);
        // A second completion of the same identifier fails to insert and ends here, so neither the
        // files nor the delegate see it.
        if (!completedTaskIdentifiers_.insert(taskIdentifier).second) {
            return;
        }
        if (auto found = progressDelegates_.find(taskIdentifier); found != progressDelegates_.end()) {
            delegate = std::move(found->second);
            progressDelegates_.erase(found);
        }
        const std::filesystem::path staged = stagedFileURL(description);
        if (discardedTaskIdentifiers_.contains(taskIdentifier)) {
            // What it wrote after it was discarded goes too, unless a newer transfer of the same
            // description writes there now.
            removeStagedItem(staged);
            // With no function given, nothing can claim the description and the files are removed.
            // The function runs while the lock is held.
            if (!descriptionInUse_ || !descriptionInUse_(description)) {
                removeStagedItem(partialFileURL(description));
                removeStagedItem(resumeRecordURL(description));
            }
            outcome = cancelledByDiscard();
        } else if (std::holds_alternative<std::exception_ptr>(outcome)) {
            // Only the staged file goes. The partial body and resume record stay, so that
            // `leftResumeRecord` can offer them to the next attempt.
            removeStagedItem(staged);
        } else if (!fileExists(staged) || secureItem_(staged)) {
            // A finished file that cannot be kept private is no result: the caller gets a failure,
            // never a success naming a file that is gone.
            removeStagedItem(staged);
            outcome = std::make_exception_ptr(VantrelNetwork::NetworkError::unknown());
        }
        // Written before the result is delivered, and also when a delegate is waiting, so the
        // outcome can still be found if the process ends before the caller has dealt with it. The
        // copy stays until it is acknowledged or discarded.
        if (!discardedTaskIdentifiers_.contains(taskIdentifier)) {
            persistLocked(outcome, description);
        }
        // Nobody is waiting yet, so the result is parked by description; a later one for the same
        // description replaces it.
        if (!delegate) {
            completedResults_[description] = std::move(outcome);
            return;
        }
    }
    // Outside the lock, so whatever the delegate does cannot block other users of the store.
    delegate->complete(std::move(outcome));
}

// Expects the lock to be held. Failing to write is not reported: the outcome is still delivered
// from memory, and only a later run would miss it.
void OfflineDownloadCompletionStore::persistLocked(const OfflineDownloadOutcome& outcome, const std::string& description)
{
    boost::json::object object;
    // Stored so that `loadPersistedLocked` can tell whether the result belongs to the
    // authorization the caller has now.
    if (const auto fingerprint = OfflineDownloadSession::authorizationFingerprint(description)) {
        object["authorizationFingerprint"] = *fingerprint;
    }
    if (const auto* file = std::get_if<OfflineDownloadFile>(&outcome)) {
        object["kind"] = "success";
        // A success without a response is still written, but loading rejects it, since a file
        // needs its response to be handed out.
        if (file->response) {
            object["response"] = persistedResponse(*file->response);
        }
    } else {
        const std::exception_ptr& error = std::get<std::exception_ptr>(outcome);
        const Architecture::ErrorInfo info = Architecture::errorInfo(error);
        object["kind"] = "failure";
        object["errorDomain"] = info.domain;
        object["errorCode"] = info.code;
        if (const auto resumeData = OfflineTransferError::resumeDataOf(error)) {
            // Resume data is raw bytes, and Base64 makes it text that JSON can hold.
            object["resumeData"] = Base64::encoded(*resumeData);
        }
    }
    const std::filesystem::path target = metadataURL(description);
    // Each step runs only if the one before returned no error. On any error the target is removed,
    // so metadata that is incomplete or not secured, or left from an earlier outcome, is not read
    // later.
    if (OfflineDownloadRecoveryStoragePolicy::prepareDirectory(directory_) ||
        OfflineDownloadRecoveryStoragePolicy::writeDurably(target, boost::json::serialize(object)) || secureItem_(target)) {
        removeStagedItem(target);
    }
}

// Memory comes first because it holds the original error or the checksum, which the metadata
// lacks. Taking a result leaves the files alone, so a second call can still find the persisted
// copy.
std::optional<OfflineDownloadOutcome> OfflineDownloadCompletionStore::takeCompletedResult(
    const std::string& description, const std::optional<std::string>& authorizationFingerprint, const Diagnostics& diagnostics)
{
    std::lock_guard lock(lock_);
    if (auto found = completedResults_.find(description); found != completedResults_.end()) {
        OfflineDownloadOutcome result = std::move(found->second);
        completedResults_.erase(found);
        return result;
    }
    return loadPersistedLocked(description, authorizationFingerprint, diagnostics);
}

std::optional<OfflineDownloadOutcome> OfflineDownloadCompletionStore::loadPersistedLocked(
    const std::string& description, const std::optional<std::string>& authorizationFingerprint, const Diagnostics& diagnostics)
{
    const std::filesystem::path metadata = metadataURL(description);
    if (!fileExists(metadata)) {
        return std::nullopt;
    }
    // Removes the metadata and the staged file together, so the same bad entry is not met again on
    // the next call. The caller gets the same empty answer as when nothing was stored; only the
    // diagnostics tell the two apart.
    const auto reject = [&](const char* reason) -> std::optional<OfflineDownloadOutcome> {
        removeBothLocked(description);
        if (diagnostics) {
            diagnostics("downloader_background_completion_discarded taskDescription=" + description + " reason=" + reason);
        }
        return std::nullopt;
    };
    if (secureItem_(metadata)) {
        return reject("unsecured_metadata");
    }
    std::ifstream input(metadata, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    // A failed read is not treated as bad content: the files stay, and a later call can try again.
    if (!input) {
        return std::nullopt;
    }
    boost::system::error_code parseError;
    const boost::json::value value = boost::json::parse(bytes.str(), parseError);
    // With a parse error or a value that is not an object, `kind` stays null as well, so past the
    // check below `object` is known to be set.
    const boost::json::object* object = parseError ? nullptr : value.if_object();
    const boost::json::value* kind = object ? object->if_contains("kind") : nullptr;
    if (!kind || !kind->is_string() || (kind->get_string() != "success" && kind->get_string() != "failure")) {
        return reject("invalid_metadata");
    }
    std::optional<std::string> stored;
    if (const boost::json::value* fingerprint = object->if_contains("authorizationFingerprint")) {
        if (!fingerprint->is_string()) {
            return reject("invalid_metadata");
        }
        stored = std::string(fingerprint->get_string());
    }
    const boost::json::value* response = object->if_contains("response");
    std::shared_ptr<const VantrelNetwork::URLResponse> rebuilt;
    // A response that is present must read properly, for a failure too; one that is absent matters
    // only for a success, further down.
    if (response) {
        rebuilt = response->is_object() ? rebuiltResponse(response->get_object()) : nullptr;
        if (!rebuilt) {
            return reject("invalid_metadata");
        }
    }
    // Two absent fingerprints count as equal, while one present and one absent are a mismatch like
    // two different values.
    if (stored != authorizationFingerprint) {
        return reject("authorization_changed");
    }
    // Missing or mistyped fields fall back to the general domain and the unknown code instead of
    // rejecting the entry. The error's text was not stored and comes back empty, and no staged
    // file is needed.
    if (kind->get_string() == "failure") {
        const boost::json::value* domain = object->if_contains("errorDomain");
        const boost::json::value* code = object->if_contains("errorCode");
        const boost::json::value* resume = object->if_contains("resumeData");
        std::optional<std::string> resumeData;
        if (resume && resume->is_string()) {
            resumeData = Base64::decoded(resume->get_string());
        }
        return std::make_exception_ptr(OfflineTransferError(
            domain && domain->is_string() ? std::string(domain->get_string()) : OfflineTransferError::urlLoadingDomain,
            code && code->is_int64() ? code->get_int64() : OfflineTransferError::unknownCode, {}, std::move(resumeData)));
    }
    const std::filesystem::path staged = stagedFileURL(description);
    if (!fileExists(staged)) {
        return reject("missing_staged_file_or_response");
    }
    if (secureItem_(staged)) {
        return reject("unsecured_staged_file");
    }
    if (!rebuilt) {
        return reject("missing_staged_file_or_response");
    }
    // No checksum is given, because the metadata does not record one.
    return OfflineDownloadFile{staged, std::move(rebuilt)};
}

// True only for the moment of the call; `retainFinishedFile` and `completeTask` check again under
// their own lock.
bool OfflineDownloadCompletionStore::isTaskDiscarded(std::uint64_t taskIdentifier)
{
    std::lock_guard lock(lock_);
    return discardedTaskIdentifiers_.contains(taskIdentifier);
}

// Removes results and their metadata but keeps partial bodies and resume records, so unfinished
// transfers under the prefix can go on. Staged files go as well, so the caller must have moved
// what it wants to keep.
void OfflineDownloadCompletionStore::acknowledgeCompletions(std::string_view transferPrefix)
{
    std::lock_guard lock(lock_);
    std::erase_if(completedResults_, [transferPrefix](const auto& entry) { return entry.first.starts_with(transferPrefix); });
    removeStagingArtifactsLocked(transferPrefix, {}, true);
}

// The identifiers are marked under the same lock as the removal, so a task still running ends as
// cancelled and `completeTask` clears what it wrote since. Matching is by plain prefix: "show-1"
// also covers "show-10", so the prefix should end in a separator.
void OfflineDownloadCompletionStore::discardCompletions(std::string_view cancellationPrefix,
                                                        const std::set<std::uint64_t>& taskIdentifiers)
{
    std::lock_guard lock(lock_);
    discardedTaskIdentifiers_.insert(taskIdentifiers.begin(), taskIdentifiers.end());
    std::erase_if(completedResults_, [cancellationPrefix](const auto& entry) { return entry.first.starts_with(cancellationPrefix); });
    removeStagingArtifactsLocked(cancellationPrefix, {}, false);
}

// Works on exact descriptions, so no other transfer with a similar name is touched, and removes
// all four files of each.
void OfflineDownloadCompletionStore::discardCompletions(const std::set<std::string>& descriptions,
                                                        const std::set<std::uint64_t>& taskIdentifiers)
{
    std::lock_guard lock(lock_);
    discardedTaskIdentifiers_.insert(taskIdentifiers.begin(), taskIdentifiers.end());
    for (const std::string& description : descriptions) {
        completedResults_.erase(description);
        removeBothLocked(description);
        removeStagedItem(partialFileURL(description));
        removeStagedItem(resumeRecordURL(description));
    }
}

// Marks no task as discarded, so a running transfer can still deliver. In memory the preserved
// description is compared whole; on disk it is compared as a prefix, because file names add an
// ending.
void OfflineDownloadCompletionStore::discardConflictingCompletions(std::string_view cancellationPrefix,
                                                                   std::string_view preservedDescription)
{
    std::lock_guard lock(lock_);
    std::erase_if(completedResults_, [&](const auto& entry) {
        return entry.first.starts_with(cancellationPrefix) && entry.first != preservedDescription;
    });
    removeStagingArtifactsLocked(cancellationPrefix, preservedDescription, false);
}

void OfflineDownloadCompletionStore::removeStagingArtifactsLocked(std::string_view prefix, std::string_view keptPrefix,
                                                                  bool keepsPartials)
{
    std::error_code error;
    std::filesystem::directory_iterator items(directory_, error);
    if (error) {
        return;
    }
    // Paths are collected first, as removing entries while the folder is being listed could make
    // the listing skip or repeat some.
    std::vector<std::filesystem::path> doomed;
    for (const auto& item : items) {
        const std::string name = item.path().filename().string();
        // The test for an empty `keptPrefix` is needed because every name starts with the empty
        // string; without it nothing would be removed.
        if (!name.starts_with(prefix) || (!keptPrefix.empty() && name.starts_with(keptPrefix))) {
            continue;
        }
        if (keepsPartials && (name.ends_with(".part") || name.ends_with(".resume"))) {
            continue;
        }
        doomed.push_back(item.path());
    }
    for (const auto& path : doomed) {
        removeStagedItem(path);
    }
}

// The metadata goes first: if work stops in between, a staged file without metadata is not taken
// for a result. Partial bodies and resume records are left to the caller.
void OfflineDownloadCompletionStore::removeBothLocked(const std::string& description)
{
    removeStagedItem(metadataURL(description));
    removeStagedItem(stagedFileURL(description));
}

} // namespace Vantrel
