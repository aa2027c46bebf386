/*
 * Downloads one file over HTTP into a folder below a root, going on from saved resume bytes where
 * it can. The entry points choose the kind of authorization and forward to download, which
 * prepares the request, runs an attempt, replays it once with a refreshed header after a 401, then
 * validates, stages and renames the file. The attempts are free functions that share one
 * reference-counted Parts and pass an AttemptIdentity along. A transfer holds a claim on its
 * identifiers until acknowledgeCompletion, so one attempt is acknowledged before the next starts
 * under the same identifiers.
 */
#include "client/downloads/URLSessionDownloadFileDownloader.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/AppVersion.h"
#include "client/downloads/DownloadTransferIdentities.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/SnapshotAssetSupport.h"
#include "client/support/Base64.h"
#include "client/support/RandomUUID.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <boost/json.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Vantrel {

using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLRequest;
using Downloader = URLSessionDownloadFileDownloader;

// Holds the transport and the callbacks that the free functions below work with. They take it as a
// shared pointer to const, so a suspended coroutine keeps it alive, and the factories finish
// filling it before they hand it to the constructor.
struct URLSessionDownloadFileDownloader::Parts {
    DownloadTransport transport;
    HeaderProvider legacyProvider;
    HeaderRefreshProvider legacyRefreshProvider;
    ContextHeaderProvider contextualProvider;
    ContextHeaderRefreshProvider contextualRefreshProvider;
    TextProvider appVersionProvider;
    TextProvider platformProvider;
    RootProvider destinationRootProvider;
    Diagnostics diagnostics;
    FileWriter resumeDataWriter;

    void log(const std::string& line) const
    {
        // Calling an empty std::function throws, so a downloader without diagnostics drops the
        // line here and callers can log without a check of their own.
        if (diagnostics) {
            diagnostics(line);
        }
    }
};

namespace {

using PartsPointer = std::shared_ptr<const Downloader::Parts>;

/// A value of a diagnostic line: quotes, backslashes and control characters escaped, so that a
/// name from the server can neither end the value nor start a line of its own.
std::string escapedDownloaderText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below. The cast keeps them at 128 to 255, so UTF-8 names go through
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char digits[] = "0123456789abcdef";
            escaped += "\\x";
            // The two halves of the byte index the digit table: 0x1B gives 1 and then 11, which is
            // written as 1b.
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string quotedDownloaderText(std::string_view text) { return "\"" + escapedDownloaderText(text) + "\""; }

std::string downloaderURLText(const std::optional<VantrelNetwork::URL>& url)
{
    return escapedDownloaderText(DownloadTransferIdentities::sanitizedURLDescription(url));
}

// Deletes without reporting. A missing file is no error for remove, and a real error is dropped,
// so the failure paths can call this without a check and without replacing the failure they are
// about to throw.
void removeDownloaderFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Reduces three cases to an absent value: no provider, a provider without an answer, and text that
// is blank after trimming. download then leaves the header out instead of sending an empty one.
std::optional<std::string> resolvedApplicationHeaderValue(const Downloader::TextProvider& provider)
{
    if (!provider) {
        return std::nullopt;
    }
    const std::optional<std::string> value = provider();
    if (!value) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // The trimmed view points into the local value, so the text is copied before that value goes
    // out of scope.
    return std::string(trimmed);
}

// Gives nothing for a missing response or one that is not HTTP. Callers compare the optional
// directly with a number, and an empty optional equals none, so such a result passes by the status
// branches.
std::optional<int> downloaderStatusOf(const OfflineDownloadFile& file)
{
    if (const auto* http = dynamic_cast<const HTTPURLResponse*>(file.response.get())) {
        return http->statusCode();
    }
    return std::nullopt;
}

std::int64_t expectedLengthOf(const HTTPURLResponse& response)
{
    const std::optional<std::string> value = response.headerValue("Content-Length");
    std::int64_t length = -1;
    // The whole header must be digits: "1024" gives 1024, while "12abc" stops early and gives -1.
    // A number too large for 64 bits is read to its end but leaves length untouched, so it gives
    // -1 as well. The result goes into a log line and decides nothing.
    if (!value || std::from_chars(value->data(), value->data() + value->size(), length).ptr != value->data() + value->size()) {
        return -1;
    }
    return length;
}

bool isSessionRefusal(const std::exception_ptr& error)
{
    // Throwing the stored exception again is the way to test its type. The pointer must not be
    // null, since rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const OfflineDownloadSessionError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isURLLoadingError(const std::exception_ptr& error, std::initializer_list<std::int64_t> codes)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    // Domain and code have to match together, because a bare number could mean something else in
    // another domain.
    return info.domain == OfflineTransferError::urlLoadingDomain &&
           std::find(codes.begin(), codes.end(), info.code) != codes.end();
}

/// Runs blocking file work on the global pool while the calling task waits; a cancellation of
/// the caller reaches the work, which checks it between its blocks.
Architecture::Task<void> runOffCallerExecutor(std::function<void()> work)
{
    // The lambda captures nothing and takes the job as a parameter, which a coroutine copies into
    // its own frame. A captured job would live in the lambda object, which is gone once this
    // statement ends, while the coroutine may still be running.
    auto handle = Architecture::spawnDetached(
        [](std::function<void()> job) -> Architecture::Task<void> {
            job();
            co_return;
        }(std::move(work)),
        &Architecture::globalExecutor());
    // The work is a detached task, so the caller's cancellation is handed on here. The scope has
    // to live until the await below is over, or a cancelled caller would wait for the entire copy
    // or hash.
    Architecture::CancellationHandlerScope cancellation([handle] { handle.cancel(); });
    co_await handle.value();
}

std::error_code syncDownloaderPath(const std::filesystem::path& path, bool folder)
{
    // O_DIRECTORY makes the open fail when the path is not a folder. Flushing a folder is what
    // makes a rename inside it durable, while flushing a file covers its contents.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return std::error_code(errno, std::generic_category());
    }
    // errno is stored in the result before the descriptor is closed, because close may overwrite
    // it.
    const std::error_code result = ::fsync(fd) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
    ::close(fd);
    return result;
}

/// Copies a file to a new one in 1 MiB blocks (cancellation checked between them) and flushes it.
void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        throw std::system_error(errno, std::generic_category(), "the file could not be read");
    }
    // O_EXCL refuses a path that already exists, so the copy cannot write into a file made by
    // someone else, and mode 0600 keeps the new file to its owner.
    const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (target < 0) {
        // Saved first, since closing the source may change errno and the exception would then
        // report the wrong cause.
        const int error = errno;
        ::close(source);
        throw std::system_error(error, std::generic_category(), "the file could not be written");
    }
    std::string block(1 << 20, '\0');
    int failure = 0;
    while (failure == 0) {
        // Cancellation leaves a partly written target behind. Removing it is up to the caller:
        // download records the staged path as pending before it starts the copy.
        if (Architecture::isCurrentTaskCancelled()) {
            ::close(source);
            ::close(target);
            throw Architecture::CancellationError();
        }
        const ssize_t n = ::read(source, block.data(), block.size());
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // An interrupted read counts as no failure, so the loop goes round again and looks at
            // cancellation before it reads once more. Another error ends the loop through its
            // condition.
            failure = errno == EINTR ? 0 : errno;
            continue;
        }
        // write may take less than it was given. If 1048576 bytes were read and the first call
        // takes 4096, done becomes 4096 and the next call sends the remaining 1044480 from there.
        // An interrupted call leaves done where it was and is repeated.
        for (ssize_t done = 0; done < n && failure == 0;) {
            const ssize_t written = ::write(target, block.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0) {
                failure = errno == EINTR ? 0 : errno;
            } else {
                done += written;
            }
        }
    }
    if (failure == 0 && ::fsync(target) != 0) {
        failure = errno;
    }
    ::close(source);
    // Some file systems report a delayed write error at close, so the result counts for the
    // target. An earlier failure is kept, because it is nearer to the cause.
    if (::close(target) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        throw std::system_error(failure, std::generic_category(), "the file could not be copied");
    }
}

std::string resumeEnvelope(std::string_view resumeData, const std::optional<std::string>& fingerprint)
{
    boost::json::object object;
    // The key is left out when there is no fingerprint. loadResumeData reads a missing key as an
    // empty optional, so such a record fits a later download that has no fingerprint either.
    if (fingerprint) {
        object["authorizationFingerprint"] = *fingerprint;
    }
    // Resume bytes can hold arbitrary values, which a JSON string cannot, so they are stored as
    // Base64.
    object["resumeData"] = Base64::encoded(resumeData);
    return boost::json::serialize(object);
}

/// Saves resume bytes atomically (0600); on any failure the file goes and the failure is thrown.
void saveResumeData(const Downloader::Parts& parts, std::string_view resumeData, const std::filesystem::path& file,
                    const std::optional<std::string>& fingerprint)
{
    // A writer from the environment replaces the durable default. Either way the file then passes
    // through secureItem, and an error from either step leads to the same removal.
    const Downloader::FileWriter& writer = parts.resumeDataWriter;
    std::error_code error = writer ? writer(file, resumeEnvelope(resumeData, fingerprint))
                                   : OfflineDownloadRecoveryStoragePolicy::writeDurably(file, resumeEnvelope(resumeData, fingerprint));
    if (!error) {
        error = OfflineDownloadRecoveryStoragePolicy::secureItem(file);
    }
    if (error) {
        removeDownloaderFile(file);
        throw std::system_error(error, "the resume data could not be saved");
    }
}

// What stays the same across the attempts of one download call: the resumed transfer, its fresh
// restart and the replay after a 401 use the same identifiers, resume file and fingerprint.
struct AttemptIdentity {
    std::filesystem::path resumeDataURL;
    std::string transferIdentifier;
    std::string cancellationIdentifier;
    std::optional<std::string> fingerprint;
    Downloader::ProgressHandler progressHandler;
};

/// A transfer from byte 0 (or from the partial file the session still holds).
Architecture::Task<OfflineDownloadFile> runFreshAttempt(PartsPointer parts, URLRequest request, AttemptIdentity identity)
{
    parts->log("downloader_fresh_start url=" + downloaderURLText(request.url()));
    std::exception_ptr failure;
    try {
        OfflineDownloadFile result = co_await parts->transport.download(
            request, identity.transferIdentifier, identity.cancellationIdentifier, identity.fingerprint, identity.progressHandler);
        // A 416 to a request with its own Range header answers that range and is returned as it
        // is. The repeat below is not tested again, so a second 416 goes back to the caller and
        // there is no loop.
        if (downloaderStatusOf(result) == 416 && !request.headerValue("Range")) {
            // The session went on from a partial it kept and the server refused that range; it
            // dropped the partial, so the next transfer starts from byte 0.
            removeDownloaderFile(result.location);
            // Ends the first transfer before the second one starts under the same two identifiers.
            parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
            parts->log("downloader_fresh_rejected status=416 restartFresh=true");
            result = co_await parts->transport.download(request, identity.transferIdentifier, identity.cancellationIdentifier,
                                                        identity.fingerprint, identity.progressHandler);
        }
        parts->log("downloader_fresh_complete");
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isSessionRefusal(failure)) {
        // The transfer that holds the claim needs its files; nothing is touched.
        parts->log("downloader_fresh_failed error=" + Downloader::errorDescription(failure));
        std::rethrow_exception(failure);
    }
    const std::optional<std::string> resumeData = OfflineTransferError::resumeDataOf(failure);
    // Three outcomes follow. A failure worth keeping that carries bytes saves them, and one not
    // worth keeping deletes the file. One worth keeping that carries no bytes, such as a 503
    // without resume data, leaves an existing file as it is.
    const bool keeps = Downloader::shouldRetainResumeData(failure);
    if (resumeData && keeps) {
        try {
            saveResumeData(*parts, *resumeData, identity.resumeDataURL, identity.fingerprint);
        } catch (...) {
            // The attempt ends: its claim goes with it, or every retry of this run is refused.
            parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
            throw;
        }
        parts->log("downloader_fresh_resume_saved resumeBytes=" + std::to_string(resumeData->size()) +
                   " resumePath=" + quotedDownloaderText(identity.resumeDataURL.string()));
    } else if (!keeps) {
        removeDownloaderFile(identity.resumeDataURL);
    }
    // Comes after the save, so the claim is held until the resume file is complete.
    parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
    parts->log("downloader_fresh_failed error=" + Downloader::errorDescription(failure));
    std::rethrow_exception(failure);
}

/// After a resumed transfer (or the fresh one a refusal started) failed.
Architecture::Task<OfflineDownloadFile> handleResumedFailure(PartsPointer parts, URLRequest request, AttemptIdentity identity,
                                                             std::exception_ptr failure)
{
    parts->log("downloader_resume_failed error=" + Downloader::errorDescription(failure));
    // Checked before anything is removed or acknowledged, because the identifiers and files belong
    // to the other transfer that holds the claim.
    if (isSessionRefusal(failure)) {
        std::rethrow_exception(failure);
    }
    // Decides between two ways out. The listed loading errors drop the record and start over from
    // byte 0 within this call. Other failures are thrown again after the record was replaced or
    // removed.
    const bool restart = Downloader::canRestartAfterResumeDataFailure(failure);
    if (!restart) {
        const std::optional<std::string> resumeData = OfflineTransferError::resumeDataOf(failure);
        // Both conditions are needed. A failure that carries no new bytes ends in the removal
        // below even when its kind is worth keeping, while runFreshAttempt would leave the file
        // alone in that case.
        if (resumeData && Downloader::shouldRetainResumeData(failure)) {
            try {
                saveResumeData(*parts, *resumeData, identity.resumeDataURL, identity.fingerprint);
            } catch (...) {
                parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
                throw;
            }
            parts->log("downloader_resume_replacement_saved resumeBytes=" + std::to_string(resumeData->size()));
        } else {
            removeDownloaderFile(identity.resumeDataURL);
            parts->log("downloader_resume_data_removed");
        }
    } else {
        removeDownloaderFile(identity.resumeDataURL);
        parts->log("downloader_resume_data_removed_for_fresh_restart");
    }
    // Needed on both ways out: a restart uses the same identifiers at once, and after a rethrow a
    // later call may ask for them again.
    parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
    if (!restart) {
        std::rethrow_exception(failure);
    }
    parts->log("downloader_resume_restart_fresh");
    // A failure of this transfer goes straight to the caller and does not come back here, so one
    // call of this function restarts at most once.
    co_return co_await runFreshAttempt(parts, std::move(request), std::move(identity));
}

/// One attempt: from the saved resume data when it holds, else fresh.
Architecture::Task<OfflineDownloadFile> runTransferAttempt(PartsPointer parts, URLRequest request, AttemptIdentity identity)
{
    // The record is loaded anew for each attempt, so the replay after a 401 can go on from the
    // same bytes as the attempt before it.
    const std::optional<std::string> resumeData = Downloader::loadResumeData(identity.resumeDataURL, identity.fingerprint);
    if (!resumeData) {
        co_return co_await runFreshAttempt(parts, std::move(request), std::move(identity));
    }
    parts->log("downloader_resume_attempt resumeBytes=" + std::to_string(resumeData->size()) +
               " resumePath=" + quotedDownloaderText(identity.resumeDataURL.string()));
    std::exception_ptr failure;
    std::optional<OfflineDownloadFile> result;
    try {
        result = co_await parts->transport.downloadResuming(*resumeData, request, identity.transferIdentifier,
                                                            identity.cancellationIdentifier, identity.fingerprint,
                                                            identity.progressHandler);
    } catch (...) {
        // A co_await is not allowed inside a catch block, so the exception is carried out and
        // handled below.
        failure = std::current_exception();
    }
    if (failure) {
        co_return co_await handleResumedFailure(parts, std::move(request), std::move(identity), failure);
    }
    const std::optional<int> status = downloaderStatusOf(*result);
    // The claim stays open here. download sees the same 401, acknowledges it and then asks for a
    // new header.
    if (status == 401) {
        // The partial and its record stay: the replay with a fresh credential goes on from them.
        removeDownloaderFile(result->location);
        parts->log("downloader_resume_unauthorized status=401");
        co_return std::move(*result);
    }
    // After these answers the saved bytes are given up. Record and claim both go before the fresh
    // transfer, so that it starts from nothing under the same identifiers.
    if (status == 403 || status == 404 || status == 416) {
        removeDownloaderFile(result->location);
        removeDownloaderFile(identity.resumeDataURL);
        parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
        parts->log("downloader_resume_rejected status=" + std::to_string(*status) + " restartFresh=true");
        try {
            // Request and identity are passed as copies, because the failure path below still
            // needs both. That path may restart once more when the error is one of those
            // canRestartAfterResumeDataFailure accepts.
            result = co_await runFreshAttempt(parts, request, identity);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            co_return co_await handleResumedFailure(parts, std::move(request), std::move(identity), failure);
        }
        co_return std::move(*result);
    }
    // Covers the remaining error statuses: a 503 keeps the record for a later attempt, a 410
    // deletes it. After a 2xx the record stays for now, and download removes it once the file is
    // in place. The result is returned in each case, and download turns a bad status into an
    // exception.
    if (status && !(*status >= 200 && *status <= 299) && !Downloader::shouldRetainResumeData(*status)) {
        removeDownloaderFile(identity.resumeDataURL);
    }
    parts->log("downloader_resume_complete");
    co_return std::move(*result);
}

Architecture::Task<std::optional<std::string>> authorizationHeaderFor(PartsPointer parts, Downloader::AuthorizationScope scope)
{
    switch (scope.kind) {
    case Downloader::AuthorizationScope::Kind::trusted:
        // The context is dereferenced without a check, so a scope of this kind must carry one.
        // downloadFile chooses the kind only when a context was given.
        co_return co_await parts->contextualProvider(*scope.context);
    case Downloader::AuthorizationScope::Kind::legacy:
        co_return co_await parts->legacyProvider();
    case Downloader::AuthorizationScope::Kind::none:
        break;
    }
    co_return std::nullopt;
}

Architecture::Task<std::optional<std::string>> refreshedHeaderFor(PartsPointer parts, Downloader::AuthorizationScope scope,
                                                                          std::optional<VantrelNetwork::URL> requestURL,
                                                                          std::optional<std::string> failed)
{
    switch (scope.kind) {
    case Downloader::AuthorizationScope::Kind::trusted:
        co_return co_await parts->contextualRefreshProvider(std::move(failed), *scope.context);
    case Downloader::AuthorizationScope::Kind::legacy:
        // The older refresh callback takes a plain URL, so without one there is nothing to ask and
        // the 401 stands.
        if (!requestURL) {
            co_return std::nullopt;
        }
        co_return co_await parts->legacyRefreshProvider(std::move(failed), *requestURL);
    case Downloader::AuthorizationScope::Kind::none:
        break;
    }
    co_return std::nullopt;
}

std::shared_ptr<Downloader::Parts> makeDownloaderParts(DownloadTransport transport, Downloader::Environment environment)
{
    // The nine empty slots follow the field order of Parts, so a new field has to be added here
    // too. The four header callbacks stay empty until the calling factory sets them, and the
    // functions above call them without a check.
    auto parts = std::make_shared<Downloader::Parts>(Downloader::Parts{std::move(transport), {}, {}, {}, {}, {}, {}, {}, {}, {}});
    parts->appVersionProvider = environment.appVersionProvider ? std::move(environment.appVersionProvider)
                                                               : Downloader::TextProvider([] { return AppVersion::telemetryValue(); });
    parts->platformProvider = environment.platformProvider ? std::move(environment.platformProvider)
                                                           : Downloader::TextProvider([] { return std::optional<std::string>("macos"); });
    // There is no default for the root. download and removeResumeData call this provider directly,
    // so the environment has to bring one, whereas diagnostics and the resume writer may be empty.
    parts->destinationRootProvider = std::move(environment.destinationRootProvider);
    parts->diagnostics = std::move(environment.diagnostics);
    parts->resumeDataWriter = std::move(environment.resumeDataWriter);
    return parts;
}

// A finished answer of "no header" in the task form that the callbacks must return.
Architecture::Task<std::optional<std::string>> noHeaderValue() { co_return std::nullopt; }

} // namespace

// Builds a downloader around one pair of header callbacks. The context forms are wrapped around
// the same pair: the header callback ignores the context, and the refresh callback gets the API
// base URL from it in place of a request URL.
std::shared_ptr<Downloader> Downloader::overSession(std::shared_ptr<VantrelNetwork::URLSession> session,
                                                    std::optional<std::string> backgroundIdentifier,
                                                    HeaderProvider authorizationHeaderProvider,
                                                    HeaderRefreshProvider authorizationHeaderRefreshProvider,
                                                    Environment environment)
{
    auto parts = makeDownloaderParts(DownloadTransport(std::move(session), std::move(backgroundIdentifier), environment.diagnostics),
                           std::move(environment));
    parts->legacyProvider = authorizationHeaderProvider;
    parts->legacyRefreshProvider = authorizationHeaderRefreshProvider;
    parts->contextualProvider = [authorizationHeaderProvider](DownloadFileAuthorizationContext) {
        return authorizationHeaderProvider();
    };
    parts->contextualRefreshProvider = [authorizationHeaderRefreshProvider](std::optional<std::string> rejected,
                                                                            DownloadFileAuthorizationContext context) {
        return authorizationHeaderRefreshProvider(std::move(rejected), context.apiBaseURL);
    };
    return std::shared_ptr<Downloader>(new Downloader(std::move(parts)));
}

// Builds a downloader that authorizes by context. The callbacks for the legacy kind answer with
// nothing, so overloads that use that kind send no Authorization header here, and a 401 to them
// finds no refreshed value.
std::shared_ptr<Downloader> Downloader::overSessionForContext(std::shared_ptr<VantrelNetwork::URLSession> session,
                                                              std::optional<std::string> backgroundIdentifier,
                                                              ContextHeaderProvider authorizationHeaderProviderForContext,
                                                              ContextHeaderRefreshProvider authorizationHeaderRefreshProviderForContext,
                                                              Environment environment)
{
    auto parts = makeDownloaderParts(DownloadTransport(std::move(session), std::move(backgroundIdentifier), environment.diagnostics),
                           std::move(environment));
    parts->legacyProvider = [] { return noHeaderValue(); };
    parts->legacyRefreshProvider = [](std::optional<std::string>, VantrelNetwork::URL) { return noHeaderValue(); };
    parts->contextualProvider = std::move(authorizationHeaderProviderForContext);
    parts->contextualRefreshProvider = std::move(authorizationHeaderRefreshProviderForContext);
    return std::shared_ptr<Downloader>(new Downloader(std::move(parts)));
}

// Sets the same callbacks as overSessionForContext, but its transport is built on an
// OfflineDownloadSession instead of a URL session with a background identifier.
std::shared_ptr<Downloader> Downloader::overOfflineSession(std::shared_ptr<OfflineDownloadSession> offlineDownloadSession,
                                                           ContextHeaderProvider authorizationHeaderProviderForContext,
                                                           ContextHeaderRefreshProvider authorizationHeaderRefreshProviderForContext,
                                                           Environment environment)
{
    auto parts = makeDownloaderParts(DownloadTransport(std::move(offlineDownloadSession), environment.diagnostics), std::move(environment));
    parts->legacyProvider = [] { return noHeaderValue(); };
    parts->legacyRefreshProvider = [](std::optional<std::string>, VantrelNetwork::URL) { return noHeaderValue(); };
    parts->contextualProvider = std::move(authorizationHeaderProviderForContext);
    parts->contextualRefreshProvider = std::move(authorizationHeaderRefreshProviderForContext);
    return std::shared_ptr<Downloader>(new Downloader(std::move(parts)));
}

Architecture::Task<DownloadedDownloadFile> Downloader::downloadFile(URL url, std::string filename, std::string subdirectory,
                                                                    ProgressHandler progressHandler)
{
    // The file name doubles as the resume identifier. The copy is made before the call, because
    // the call moves filename away.
    std::string resumeIdentifier = filename;
    return download(std::move(url), std::move(filename), std::move(subdirectory), std::move(resumeIdentifier),
                    AuthorizationScope{AuthorizationScope::Kind::legacy, std::nullopt}, DownloadFileValidation{},
                    std::move(progressHandler));
}

Architecture::Task<DownloadedDownloadFile> Downloader::downloadFile(URL url, std::string filename, std::string subdirectory,
                                                                    std::string resumeIdentifier, ProgressHandler progressHandler)
{
    return download(std::move(url), std::move(filename), std::move(subdirectory), std::move(resumeIdentifier),
                    AuthorizationScope{AuthorizationScope::Kind::legacy, std::nullopt}, DownloadFileValidation{},
                    std::move(progressHandler));
}

Architecture::Task<DownloadedDownloadFile> Downloader::downloadFile(URL url, std::string filename, std::string subdirectory,
                                                                    std::string resumeIdentifier,
                                                                    std::optional<DownloadFileAuthorizationContext> authorizationContext,
                                                                    DownloadFileValidation validation,
                                                                    ProgressHandler progressHandler)
{
    // Members of a braced list are initialised from left to right, so the context is tested before
    // it is moved. Without a context the kind is none and the request goes out with no
    // Authorization header, unlike the other overloads, which ask the legacy callback.
    AuthorizationScope scope{authorizationContext ? AuthorizationScope::Kind::trusted : AuthorizationScope::Kind::none,
                             std::move(authorizationContext)};
    return download(std::move(url), std::move(filename), std::move(subdirectory), std::move(resumeIdentifier),
                    std::move(scope), std::move(validation), std::move(progressHandler));
}

Architecture::Task<DownloadedDownloadFile> Downloader::downloadFile(URL url, std::string filename, std::string subdirectory,
                                                                    std::string resumeIdentifier,
                                                                    DownloadFileValidation validation,
                                                                    ProgressHandler progressHandler)
{
    return download(std::move(url), std::move(filename), std::move(subdirectory), std::move(resumeIdentifier),
                    AuthorizationScope{AuthorizationScope::Kind::legacy, std::nullopt}, std::move(validation),
                    std::move(progressHandler));
}

Architecture::Task<DownloadedDownloadFile> Downloader::download(URL url, std::string filename, std::string subdirectory,
                                                                std::string resumeIdentifier, AuthorizationScope scope,
                                                                DownloadFileValidation validation,
                                                                ProgressHandler progressHandler)
{
    // A local share of the state, which stays valid while the coroutine is suspended even if the
    // Downloader itself is released.
    const PartsPointer parts = parts_;
    parts->log("downloader_start url=" + downloaderURLText(url) + " filename=" + quotedDownloaderText(filename) +
               " subdirectory=" + quotedDownloaderText(subdirectory));
    const std::string safePath = DownloadTransferIdentities::safeSubdirectoryPath(subdirectory);
    // A failing root is the caller's failure as it stands, without further lines.
    const std::filesystem::path root = parts->destinationRootProvider();
    AttemptIdentity identity;
    // Made from the root, folder and resume identifier but not the URL, so removeResumeData can
    // work it out again without knowing the address. The transfer identifier on the next line adds
    // the URL.
    identity.cancellationIdentifier = DownloadTransferIdentities::cancellationIdentifier(root, safePath, resumeIdentifier);
    identity.transferIdentifier = DownloadTransferIdentities::transferIdentifier(url, identity.cancellationIdentifier);
    identity.progressHandler = std::move(progressHandler);

    // The file to delete if something fails. It names the temporary file first, then the staged
    // one, and is emptied once the file has its final name.
    std::optional<std::filesystem::path> pending;
    // Set when an attempt has returned a response whose claim is still open. An attempt that
    // throws has already settled its claim or was refused one, so the cleanup must not acknowledge
    // for it.
    bool answered = false;
    std::exception_ptr failure;
    try {
        URLRequest request(url);
        request.setTimeoutInterval(60);
        if (const auto version = resolvedApplicationHeaderValue(parts->appVersionProvider)) {
            request.setHeaderValue("X-App-Version", *version);
        }
        if (const auto platform = resolvedApplicationHeaderValue(parts->platformProvider)) {
            request.setHeaderValue("X-Platform", *platform);
        }
        if (const std::optional<std::string> authorization = co_await authorizationHeaderFor(parts, scope);
            authorization && !authorization->empty()) {
            request.setHeaderValue("Authorization", *authorization);
        }
        parts->log("downloader_request_prepared url=" + downloaderURLText(url) +
                   " hasAuth=" + (request.headerValue("Authorization") ? "true" : "false"));
        // The folder must exist before the first attempt, because a broken transfer saves its
        // resume file there.
        const std::filesystem::path directory = destinationDirectory(root, safePath);
        parts->log("downloader_destination subdirectory=" + quotedDownloaderText(safePath) +
                   " root=" + quotedDownloaderText(root.string()) + " directory=" + quotedDownloaderText(directory.string()));
        std::filesystem::create_directories(directory);
        identity.resumeDataURL = resumeDataURL(directory, resumeIdentifier);
        // For the legacy kind this is derived from the request, so the Authorization header must
        // already be set. It is not worked out again for the replay, which lets a record saved
        // under the rejected header still match after the refresh.
        identity.fingerprint = authorizationFingerprint(scope, request);

        OfflineDownloadFile result = co_await runTransferAttempt(parts, request, identity);
        if (downloaderStatusOf(result) == 401) {
            removeDownloaderFile(result.location);
            // The rejected transfer is closed before the refresh, so the replay can claim the same
            // identifiers.
            parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
            Architecture::checkCancellation();
            const std::optional<std::string> refreshed =
                co_await refreshedHeaderFor(parts, scope, request.url(), request.headerValue("Authorization"));
            const std::string_view trimmed =
                refreshed ? VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*refreshed) : std::string_view();
            // Without a usable header the result is still the 401, and so it is when the replay is
            // rejected too. Both reach the status check below, which deletes the resume file and
            // throws badStatus with 401.
            if (!trimmed.empty()) {
                Architecture::checkCancellation();
                // A copy of the request with one header changed, so timeout and application
                // headers stay the same.
                URLRequest replay = request;
                replay.setHeaderValue("Authorization", std::string(trimmed));
                parts->log("downloader_auth_refreshed replay=true");
                result = co_await runTransferAttempt(parts, replay, identity);
            } else {
                parts->log("downloader_auth_refresh_unavailable status=401");
            }
        }
        answered = true;
        pending = result.location;
        const auto* http = dynamic_cast<const HTTPURLResponse*>(result.response.get());
        if (!http) {
            parts->log("downloader_non_http_response responseType=" +
                       quotedDownloaderText(result.response ? "URLResponse" : "none"));
            throw NetworkError::unknown();
        }
        parts->log("downloader_response status=" + std::to_string(http->statusCode()) +
                   " expectedBytes=" + std::to_string(expectedLengthOf(*http)) +
                   " tempPath=" + quotedDownloaderText(result.location.string()));
        if (http->statusCode() < 200 || http->statusCode() > 299) {
            // Statuses outside this group leave the file alone: after a 503 the saved bytes remain
            // for the next call.
            if (discardsResumeData(http->statusCode())) {
                removeDownloaderFile(identity.resumeDataURL);
            }
            parts->log("downloader_bad_status status=" + std::to_string(http->statusCode()));
            throw NetworkError::badStatus(http->statusCode(), std::nullopt);
        }
        try {
            // Hashing a film takes seconds: it runs on the pool, never on the caller's executor.
            co_await validateOffCallerExecutor(result.location, validation, result.sha256);
            // Catches a cancellation that came during validation, before the destination is
            // touched.
            Architecture::checkCancellation();
        } catch (...) {
            const std::exception_ptr invalid = std::current_exception();
            // Bytes that failed the check must not be the start of a later attempt. A cancellation
            // thrown inside this block takes the same path and also costs the record.
            removeDownloaderFile(identity.resumeDataURL);
            parts->log("downloader_validation_failed error=" + errorDescription(invalid));
            throw;
        }

        // safeFilename replaces slashes, so the name is a single component. An absolute path on
        // the right side of this operator would discard the directory.
        const std::filesystem::path destination = directory / safeFilename(filename);
        std::error_code probe;
        const bool sourceExists = std::filesystem::exists(result.location, probe);
        const bool destinationExists = std::filesystem::exists(destination, probe);
        parts->log(std::string("downloader_move_start sourceExists=") + (sourceExists ? "true" : "false") +
                   " destinationExists=" + (destinationExists ? "true" : "false") +
                   " destination=" + quotedDownloaderText(destination.string()));
        std::string stagedName = boost::uuids::to_string(randomUUID());
        for (char& c : stagedName) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // Lies in the destination folder, so the last rename stays within one file system and
        // swaps the file in as one step. The random name keeps parallel downloads from meeting on
        // one staging file.
        const std::filesystem::path staged = directory / (".download-" + stagedName + ".staged");
        std::error_code moved;
        std::filesystem::rename(result.location, staged, moved);
        // rename cannot move a file between file systems. That one error leads to a copy, while
        // another error ends the download.
        if (moved == std::errc::cross_device_link) {
            // The downloads folder lies on another file system: copied on the pool, flushed, then
            // the source goes.
            const std::filesystem::path source = result.location;
            // Set before the copy begins, so a copy that breaks off halfway is removed by the
            // cleanup below.
            pending = staged;
            co_await runOffCallerExecutor([source, staged] { copyFileDurably(source, staged); });
            removeDownloaderFile(source);
        } else if (moved) {
            throw std::filesystem::filesystem_error("the downloaded file could not be staged", result.location, staged, moved);
        } else {
            pending = staged;
            // The contents are flushed before the file gets its final name. Otherwise a crash
            // could leave that name on a file whose data had not reached the disk. The copy above
            // has already done its own flush.
            if (const std::error_code synced = syncDownloaderPath(staged, false)) {
                throw std::system_error(synced, "the downloaded file could not be flushed");
            }
        }
        // Replaces an existing destination in one step, so a reader finds either the old file or
        // the new one.
        std::filesystem::rename(staged, destination);
        pending.reset();
        if (destinationExists) {
            parts->log("downloader_replaced_existing_destination destination=" + quotedDownloaderText(destination.string()));
        }
        (void)syncDownloaderPath(directory, true);
        // Removed after the rename has succeeded, so a failed move does not cost the saved bytes.
        removeDownloaderFile(identity.resumeDataURL);
        parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
        std::error_code sizeError;
        const std::uintmax_t size = std::filesystem::file_size(destination, sizeError);
        // The download has succeeded by now, so an unreadable size becomes an absent value, logged
        // as a dash, and not an error.
        const std::optional<std::int64_t> fileSize =
            sizeError ? std::nullopt : std::optional<std::int64_t>(static_cast<std::int64_t>(size));
        parts->log("downloader_move_complete destination=" + quotedDownloaderText(destination.string()) +
                   " fileSize=" + (fileSize ? std::to_string(*fileSize) : std::string("-")));
        co_return DownloadedDownloadFile{SnapshotAssetSupport::fileURL(destination), fileSize};
    } catch (...) {
        failure = std::current_exception();
    }
    if (answered) {
        parts->transport.acknowledgeCompletion(identity.transferIdentifier, identity.cancellationIdentifier);
    }
    if (pending) {
        removeDownloaderFile(*pending);
    }
    // A cancelled task can fail in many forms, such as a network error that wraps the
    // cancellation. They become one CancellationError, and a different failure that arrives while
    // the task is cancelled is reported the same way.
    if (Architecture::isCurrentTaskCancelled() || representsCancellation(failure)) {
        parts->log("downloader_cancelled");
        throw Architecture::CancellationError();
    }
    parts->log("downloader_failed error=" + errorDescription(failure));
    std::rethrow_exception(failure);
}

// Drops a running transfer and its saved bytes. If the root cannot be found, this is logged and
// the call returns normally, so cleanup does not fail for that reason.
Architecture::Task<void> Downloader::removeResumeData(std::string resumeIdentifier, std::string subdirectory)
{
    const PartsPointer parts = parts_;
    std::filesystem::path root;
    try {
        root = parts->destinationRootProvider();
    } catch (...) {
        parts->log("downloader_resume_data_cleanup_failed error=" + errorDescription(std::current_exception()));
        co_return;
    }
    const std::string safePath = DownloadTransferIdentities::safeSubdirectoryPath(subdirectory);
    // The transfer is discarded before the file is deleted, because an attempt that ends in
    // cancellation may itself save a resume file.
    co_await parts->transport.discardTransfer(
        DownloadTransferIdentities::cancellationIdentifier(root, safePath, resumeIdentifier));
    const std::filesystem::path file = resumeDataURL(destinationDirectory(root, safePath), resumeIdentifier);
    removeDownloaderFile(file);
    parts->log("downloader_resume_data_cleanup resumePath=" + quotedDownloaderText(file.string()));
}

Architecture::Task<void> Downloader::validateOffCallerExecutor(std::filesystem::path file, DownloadFileValidation validation,
                                                           std::optional<std::string> knownSHA256)
{
    if (knownSHA256 || (!validation.checksum && !validation.expectedContentLength)) {
        // Nothing to read: the check needs no trip to the pool.
        DownloadFileIntegrityValidator::validate(file, validation, knownSHA256);
        co_return;
    }
    // The closure owns both values, since the check runs on a pool thread and outlasts this
    // statement.
    co_await runOffCallerExecutor([file = std::move(file), validation = std::move(validation)] {
        DownloadFileIntegrityValidator::validate(file, validation);
    });
}

Architecture::Task<std::optional<std::string>> Downloader::refreshedAuthorizationHeader(AuthorizationScope scope,
                                                                                      std::optional<URL> requestURL,
                                                                                      std::optional<std::string> failed) const
{
    // Uses the same function as the 401 branch of download, so both apply the same rules for each
    // kind of scope.
    return refreshedHeaderFor(parts_, std::move(scope), std::move(requestURL), std::move(failed));
}

// Turns a name into one path component: " a/b:c.mp4 " becomes "a-b-c.mp4". A blank name, "." or
// ".." would not name a file and gives the default. Bytes are replaced one for one, and UTF-8
// bytes stay as they are.
std::string Downloader::safeFilename(std::string_view filename)
{
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(filename);
    if (trimmed.empty() || trimmed == "." || trimmed == "..") {
        return "download.mp4";
    }
    std::string safe(trimmed);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == ':' || byte < 0x20 || byte == 0x7F) {
            c = '-';
        }
    }
    return safe;
}

std::filesystem::path Downloader::destinationDirectory(const std::filesystem::path& root, std::string_view safeSubdirectoryPath)
{
    std::filesystem::path directory = root;
    std::size_t start = 0;
    // Walks the parts between slashes and skips empty ones. For "a//b/" the parts are "a", "", "b"
    // and "", so the result is root/a/b. An empty path takes one pass and gives the root. The end
    // position is allowed because substr accepts it and returns an empty part.
    while (start <= safeSubdirectoryPath.size()) {
        const std::size_t slash = std::min(safeSubdirectoryPath.find('/', start), safeSubdirectoryPath.size());
        const std::string_view part = safeSubdirectoryPath.substr(start, slash - start);
        // The safe path never holds "." or "..": the folder stays below the root.
        if (!part.empty() && part != "." && part != "..") {
            directory /= std::string(part);
        }
        start = slash + 1;
    }
    return directory;
}

std::filesystem::path Downloader::resumeDataURL(const std::filesystem::path& destinationDirectory, std::string_view resumeIdentifier)
{
    // Both download and removeResumeData get the path from here, so a cleanup finds the file that
    // a broken download saved. The name depends on the resume identifier and not on the file name.
    return destinationDirectory / (".download-" + DownloadTransferIdentities::safePathComponent(resumeIdentifier) + ".resumeData");
}

std::optional<std::string> Downloader::authorizationFingerprint(const AuthorizationScope& scope, const URLRequest& request)
{
    switch (scope.kind) {
    case AuthorizationScope::Kind::trusted:
        // Here the context supplies the fingerprint, and the header in the request plays no part.
        return scope.context->backgroundTransferAuthorizationFingerprint();
    case AuthorizationScope::Kind::legacy:
        return DownloadTransferIdentities::requestAuthorizationFingerprint(request);
    case AuthorizationScope::Kind::none:
        break;
    }
    return std::nullopt;
}

bool Downloader::representsCancellation(const std::exception_ptr& error, int depth)
{
    // Limits how many wrappers are opened. Counted from 0, depths 0 to 4 are looked at and depth 5
    // gives false, so a long or circular chain of wrapped errors comes to an end.
    if (!error || depth > 4) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::CancellationError&) {
        return true;
    } catch (const NetworkError& networkError) {
        // These three kinds wrap another error, so the answer depends on what is inside: a
        // transport error around a CancellationError is true at the second level.
        return (networkError.isTransport() || networkError.isDecoding() || networkError.isInterceptor()) &&
               representsCancellation(networkError.wrappedError(), depth + 1);
    } catch (const Architecture::Error& other) {
        return other.domain() == OfflineTransferError::urlLoadingDomain && other.code() == OfflineTransferError::cancelledCode;
    } catch (...) {
        return false;
    }
}

// Gives the error part of a log line. The description is quoted because it may contain spaces, and
// both texts are escaped.
std::string Downloader::errorDescription(const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    return "domain=" + escapedDownloaderText(info.domain) + " code=" + std::to_string(info.code) +
           " description=" + quotedDownloaderText(info.description);
}

bool Downloader::shouldRetainResumeData(int statusCode)
{
    // Answers that may change on a later try, such as 429 or 503, leave the partial bytes usable.
    // A 404 gives false.
    return statusCode == 408 || statusCode == 425 || statusCode == 429 || (statusCode >= 500 && statusCode <= 599);
}

// Not the opposite of shouldRetainResumeData. A 410 is in neither group, and for a resumed
// transfer runTransferAttempt deletes the record itself.
bool Downloader::discardsResumeData(int statusCode)
{
    return statusCode == 401 || statusCode == 403 || statusCode == 404 || statusCode == 416;
}

bool Downloader::shouldRetainResumeData(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::CancellationError&) {
        // A cancelled download may be taken up again later, so its bytes are kept.
        return true;
    } catch (const NetworkError& networkError) {
        // The wrapper says only where the error surfaced, so the decision is made on the error
        // inside, by the same rules.
        if (networkError.isTransport() || networkError.isInterceptor()) {
            return shouldRetainResumeData(networkError.wrappedError());
        }
        if (const auto status = networkError.statusCode()) {
            return shouldRetainResumeData(*status);
        }
        return networkError.isRetryLimitReached();
    } catch (...) {
    }
    // Reached by exceptions that none of the named handlers took. The list shares no code with the
    // one in canRestartAfterResumeDataFailure, so a single code leads either to keeping the bytes
    // or to a fresh start, not both.
    return isURLLoadingError(error, {-999, -1001, -1005, -1009, -1004, -1003});
}

// True for loading errors after which handleResumedFailure deletes the record and tries once more
// from byte 0. An error in neither list loses the record and ends the attempt.
bool Downloader::canRestartAfterResumeDataFailure(const std::exception_ptr& error)
{
    // A stall (timedOut) is not among them: the partial stays and a later attempt goes on.
    return isURLLoadingError(error, {-1015, -1016, -1011, -1100, -1008});
}

std::optional<std::string> Downloader::loadResumeData(const std::filesystem::path& file,
                                                      const std::optional<std::string>& authorizationFingerprint)
{
    std::error_code error;
    // No saved record is the normal case for a first download, so it is not logged.
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    // secureItem returns an error code, so true means failure. A record that cannot be secured is
    // deleted, and the download starts fresh.
    if (OfflineDownloadRecoveryStoragePolicy::secureItem(file)) {
        removeDownloaderFile(file);
        return std::nullopt;
    }
    std::ifstream input(file, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    const std::string text = bytes.str();
    boost::system::error_code parseError;
    // The parser reports bad text through the error code and does not throw. An empty file is not
    // parsed and gives a null value, which is not an object and so ends in the removal below.
    const boost::json::value value = text.empty() ? boost::json::value() : boost::json::parse(text, parseError);
    const boost::json::object* object = parseError ? nullptr : value.if_object();
    const boost::json::value* blob = object ? object->if_contains("resumeData") : nullptr;
    const boost::json::value* fingerprint = object ? object->if_contains("authorizationFingerprint") : nullptr;
    std::optional<std::string> stored;
    if (fingerprint && fingerprint->is_string()) {
        stored = std::string(fingerprint->get_string());
    }
    std::optional<std::string> resumeData;
    if (blob && blob->is_string()) {
        resumeData = Base64::decoded(blob->get_string());
    }
    // A fingerprint that is not a string is rejected by name, because stored would stay empty and
    // match a download without one. Two absent fingerprints are equal. A record saved under one
    // fingerprint and read under another, or under none, is deleted, so bytes fetched with one
    // credential are not continued with another.
    if (!input || !resumeData || resumeData->empty() || (fingerprint && !fingerprint->is_string()) ||
        stored != authorizationFingerprint) {
        removeDownloaderFile(file);
        return std::nullopt;
    }
    return resumeData;
}

} // namespace Vantrel
