/*
 * Produces the finished picture for an artwork request from the disk cache, the network, a
 * permitted local file or a logo the caller already holds. load looks in the cache first unless a
 * reload is forced, then chooses between network and local file by the URL's scheme. Each path
 * returns the picture with its source and, when a cache file was read or written, an entry
 * describing that file. Trouble with the cache counts as a miss or leaves the entry out, while
 * failures of the network, a local file or the decoding of their bytes are thrown.
 */
#include "client/artwork/ArtworkImageLoader.h"

#include "architecture/runtime/Cancellation.h"
#include "client/support/SHA256.h"
#include "network/client/URLSession.h"
#include "network/core/URLError.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"
#include "network/support/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>

namespace Vantrel {

namespace fs = std::filesystem;
using Architecture::Date;
using Code = ArtworkImagePipelineError::Code;

namespace {

/// Seconds the pipeline gives a network load.
constexpr double networkTimeoutSeconds = 120;

[[noreturn]] void fail(Code code)
{
    throw ArtworkImagePipelineError(code);
}

// Best effort: if the date cannot be set, the file keeps its old one and the caller carries on.
void setModificationDate(const fs::path& path, Date date)
{
    std::error_code ignored;
    fs::last_write_time(path, ArtworkImageLoader::fileTimeOf(date), ignored);
}

/// The logo trimmed to its visible pixels; the untrimmed one when trimming leaves nothing.
std::shared_ptr<const ArtworkPicture> trimmedLogoOf(const ArtworkImageCodec& codec, std::shared_ptr<const ArtworkPicture> picture)
{
    // Passed without a move, because the same picture is the answer when trimming yields null.
    if (auto trimmed = codec.trimmingTransparentPadding(picture, ArtworkImageLoader::logoAlphaThreshold)) {
        return trimmed;
    }
    return picture;
}

// Expects a logo that is already trimmed. Unlike trimming, a missing result has no substitute here
// and is thrown as a decoding failure.
std::shared_ptr<const ArtworkPicture> logoShadowOf(const ArtworkImageCodec& codec, const ArtworkPicture& trimmedLogo)
{
    auto shadow = codec.blurredSilhouette(trimmedLogo, ArtworkImageLoader::logoShadowGeometry);
    if (!shadow) {
        fail(Code::decodingFailed);
    }
    return shadow;
}

/// The finished picture of the request's variant.
std::shared_ptr<const ArtworkPicture> finished(const ArtworkImageRequest& request, const ArtworkImageCodec& codec,
                                               std::shared_ptr<const ArtworkPicture> picture)
{
    switch (request.variant) {
    case ArtworkImageVariant::trimmedLogo:
        return trimmedLogoOf(codec, std::move(picture));
    case ArtworkImageVariant::logoShadow:
        // Trims before blurring, so the shadow is made from the same kind of picture that
        // shadowFromLogo receives from its caller.
        return logoShadowOf(codec, *trimmedLogoOf(codec, std::move(picture)));
    case ArtworkImageVariant::standard:
        break;
    }
    return picture;
}

/// A hidden name in the cache folder: scans skip it, so a write cut short is never indexed.
fs::path temporarySibling(const fs::path& target)
{
    // One generator per thread needs no lock, and the random number keeps two writers of the same
    // target apart. For a target "ab.image" the name looks like ".ab.image.7261.tmp". Staying in
    // the target's folder keeps the later rename within one directory.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp");
}

/// Writes `bytes` to `target` through a temporary file and a rename: a reader sees the old file
/// or the new one, never a part. False when it failed (nothing is left behind).
bool writeAtomically(const fs::path& target, std::string_view bytes)
{
    const fs::path temporary = temporarySibling(target);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The explicit flush brings a failed write to light here; left to the destructor, it would
        // go unnoticed and a short file would be renamed into place. The enclosing block closes
        // the stream before the rename.
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

/// Stores `bytes` as a cache file; the entry when it was written.
std::optional<ArtworkDiskEntry> storeBytes(const ArtworkImageLoadEnvironment& environment, const std::optional<fs::path>& file,
                                           std::string_view bytes)
{
    const auto& configuration = environment.configuration;
    // A disk limit below 1 turns storing off. Bytes above the source limit are not written either,
    // because cached() reads with the same limit and would refuse the file each time.
    if (configuration.diskByteLimit < 1 || !file || configuration.maximumSourceBytes < 0 ||
        bytes.size() > static_cast<std::uint64_t>(configuration.maximumSourceBytes)) {
        return std::nullopt;
    }
    std::error_code ignored;
    // An error here needs no handling of its own: without the folder, the write below fails and no
    // entry is returned.
    fs::create_directories(file->parent_path(), ignored);
    if (!writeAtomically(*file, bytes)) {
        return std::nullopt;
    }
    const Date now = environment.now();
    setModificationDate(*file, now);
    return ArtworkDiskEntry{*file, static_cast<std::int64_t>(bytes.size()), now};
}

/// Stores a made picture (a logo's shadow) as a PNG cache file; the entry when it was written.
std::optional<ArtworkDiskEntry> storePicture(const ArtworkImageLoadEnvironment& environment, const std::optional<fs::path>& file,
                                             const ArtworkPicture& picture)
{
    // Tested here as well as in storeBytes, to spare the PNG encoding when nothing could be
    // stored. The source size limit then applies to the PNG too.
    if (environment.configuration.diskByteLimit < 1 || !file) {
        return std::nullopt;
    }
    const std::optional<std::string> png = environment.codec->pngData(picture);
    if (!png) {
        return std::nullopt;
    }
    return storeBytes(environment, file, *png);
}

/// The cache file's value, or none when it is missing, unreadable, too large or no image.
std::optional<ArtworkImageLoadResult> cached(const ArtworkImageRequest& request, const ArtworkImageLoadEnvironment& environment,
                                             const fs::path& file)
{
    const auto& configuration = environment.configuration;
    std::string bytes;
    std::shared_ptr<const ArtworkPicture> picture;
    // Whatever goes wrong while reading or decoding is a miss, so load can still turn to the
    // source.
    try {
        bytes = ArtworkImageLoader::boundedFileData(file, configuration.maximumSourceBytes);
        picture = environment.codec->downsampledImage(bytes, request.decodeBox(),
                                                      configuration.maximumSourcePixelCount);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!picture) {
        return std::nullopt;
    }
    // A shadow's file holds the finished shadow; every other file the fetched bytes, so a logo
    // is trimmed again (a shadow is never blurred again).
    if (request.variant != ArtworkImageVariant::logoShadow) {
        try {
            picture = finished(request, *environment.codec, std::move(picture));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // Outside the try blocks, so a cancellation ends the load instead of passing for a miss.
    Architecture::checkCancellation();
    const Date accessedAt = environment.now();
    // Dates the file by its last use, so that the date on disk goes with the one in the returned
    // entry.
    setModificationDate(file, accessedAt);
    return ArtworkImageLoadResult{std::make_shared<const ArtworkImageValue>(std::move(picture)), ArtworkLoadSource::disk,
                                  ArtworkDiskEntry{file, static_cast<std::int64_t>(bytes.size()), accessedAt}};
}

// For bytes straight from a source, where a picture that cannot be decoded is an error; cached()
// treats the same case as a miss.
std::shared_ptr<const ArtworkPicture> decoded(const ArtworkImageRequest& request, const ArtworkImageLoadEnvironment& environment,
                                              std::string_view bytes)
{
    auto picture = environment.codec->downsampledImage(bytes, request.decodeBox(),
                                                       environment.configuration.maximumSourcePixelCount);
    if (!picture) {
        fail(Code::decodingFailed);
    }
    return picture;
}

Architecture::Task<ArtworkImageLoadResult> loadFromNetwork(ArtworkImageRequest request, bool forceReload,
                                                           std::shared_ptr<const ArtworkImageLoadEnvironment> environment,
                                                           std::optional<fs::path> file)
{
    // Reported as a URLError, so a missing session reaches the caller in the same form as a
    // transport failure.
    if (!environment->session) {
        throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cannotLoadFromNetwork, "no session");
    }
    // This transport keeps no response cache: the cache policy only says what is meant.
    VantrelNetwork::URLRequest urlRequest(request.url,
                                          forceReload ? VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData
                                                      : VantrelNetwork::URLRequestCachePolicy::returnCacheDataElseLoad);
    urlRequest.setTimeoutInterval(networkTimeoutSeconds);
    const std::int64_t maximumBytes = environment->configuration.maximumSourceBytes;
    VantrelNetwork::TransportResponse answer;
    try {
        // A negative limit is passed on as 0, so the transport never sees a negative size.
        answer = co_await environment->session->boundedData(urlRequest, maximumBytes < 0 ? 0 : maximumBytes);
    } catch (const VantrelNetwork::URLError& error) {
        // Only the size overrun becomes an error of the pipeline; other transport errors go on
        // unchanged.
        if (error.errorCode() == VantrelNetwork::URLError::Code::dataLengthExceedsMaximum) {
            fail(Code::sourceTooLarge);
        }
        throw;
    }
    Architecture::checkCancellation();
    // The cast gives null for a missing response as well as for one that is not HTTP, so both end
    // as invalidResponse.
    const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(answer.response.get());
    if (!http) {
        fail(Code::invalidResponse);
    }
    // Kept apart from the other statuses so callers can tell a missing image from a failed
    // request: 404 gives notFound, 503 gives invalidResponse.
    if (http->statusCode() == 404) {
        fail(Code::notFound);
    }
    if (http->statusCode() < 200 || http->statusCode() > 299) {
        fail(Code::invalidResponse);
    }
    // Decoding and finishing come before the store, so a body that is no image throws here and
    // never reaches the cache. The cancellation check that follows likewise stops a cancelled load
    // before it writes.
    auto picture = finished(request, *environment->codec, decoded(request, *environment, answer.data.view()));
    Architecture::checkCancellation();
    // The bytes as fetched, whatever the box: any other size or scaling of this URL is decoded
    // from them later without a download.
    std::optional<ArtworkDiskEntry> entry = storeBytes(*environment, file, answer.data.view());
    co_return ArtworkImageLoadResult{std::make_shared<const ArtworkImageValue>(std::move(picture)),
                                     ArtworkLoadSource::network, std::move(entry)};
}

ArtworkImageLoadResult loadLocalFile(const ArtworkImageRequest& request, const ArtworkImageLoadEnvironment& environment)
{
    // Reads the resolved path that was checked against the roots, not the path as the URL spells
    // it. A path outside them is refused before the file is opened.
    const std::optional<fs::path> path = ArtworkImageLoader::permittedLocalFile(request.url, environment.localFileRoots);
    if (!path) {
        fail(Code::invalidResponse);
    }
    const std::string bytes = ArtworkImageLoader::boundedFileData(*path, environment.configuration.maximumSourceBytes);
    Architecture::checkCancellation();
    auto picture = finished(request, *environment.codec, decoded(request, environment, bytes));
    // Local files are never copied into the disk cache.
    return ArtworkImageLoadResult{std::make_shared<const ArtworkImageValue>(std::move(picture)),
                                  ArtworkLoadSource::localFile, std::nullopt};
}

// Compares whole path components, not characters: with root /art, /art/a.png is inside, while
// /artwork/a.png is not, since "artwork" differs from "art". The root itself does not count as
// inside. Both paths must be resolved beforehand, because ".." would be compared like an ordinary
// name.
bool isInside(const fs::path& path, const fs::path& root)
{
    auto rootPart = root.begin();
    auto pathPart = path.begin();
    for (; rootPart != root.end(); ++rootPart, ++pathPart) {
        if (rootPart->empty()) {
            continue; // a trailing separator of the root
        }
        if (pathPart == path.end() || *pathPart != *rootPart) {
            return false;
        }
    }
    return pathPart != path.end();
}

} // namespace

std::optional<ArtworkImageLoadResult> ArtworkImageLoader::cachedResult(const ArtworkImageRequest& request,
                                                                       const ArtworkImageLoadEnvironment& environment)
{
    const std::optional<fs::path> file = diskURL(request, environment.cacheDirectory);
    if (!file) {
        return std::nullopt;
    }
    return cached(request, environment, *file);
}

// For a caller that already has the trimmed logo: it is used as given, with no download and no
// second trimming. If the shadow cannot be stored, it is still returned, only without an entry.
ArtworkImageLoadResult ArtworkImageLoader::shadowFromLogo(const ArtworkImageRequest& request, const ArtworkPicture& trimmedLogo,
                                                          const ArtworkImageLoadEnvironment& environment)
{
    std::shared_ptr<const ArtworkPicture> shadow = logoShadowOf(*environment.codec, trimmedLogo);
    Architecture::checkCancellation();
    std::optional<ArtworkDiskEntry> entry;
    // Shadows of local files are not stored, in line with loadLocalFile, which writes nothing to
    // the cache either.
    if (!isFileURL(request.url)) {
        entry = storePicture(environment, diskURL(request, environment.cacheDirectory), *shadow);
    }
    return ArtworkImageLoadResult{std::make_shared<const ArtworkImageValue>(std::move(shadow)), ArtworkLoadSource::derived,
                                  std::move(entry)};
}

std::string ArtworkImageLoader::diskKey(const ArtworkImageRequest& request)
{
    // Standard and trimmed requests for one URL share a key whatever their size, so one download
    // serves them all. A shadow's key also carries its variant and size: at 300 by 120 pixels the
    // variant's raw value is followed by "::300x120::" and the URL. Changing either format makes
    // files already on disk unreachable.
    if (request.variant != ArtworkImageVariant::logoShadow) {
        return std::string(sourceKeyPrefix) + request.url.absoluteString();
    }
    std::string key(rawValue(request.variant));
    key += "::";
    key += std::to_string(request.targetPixelWidth);
    key += 'x';
    key += std::to_string(request.targetPixelHeight);
    key += "::";
    key += request.url.absoluteString();
    return key;
}

std::optional<fs::path> ArtworkImageLoader::diskURL(const ArtworkImageRequest& request, const std::optional<fs::path>& folder)
{
    if (!folder) {
        return std::nullopt;
    }
    // Hashing turns a URL of any length, slashes included, into one plain file name: 64 hex digits
    // plus ".image", 70 characters.
    return *folder / (sha256Hex(diskKey(request)) + ".image");
}

std::string ArtworkImageLoader::boundedFileData(const fs::path& path, std::int64_t maximumBytes)
{
    // lstat describes a link itself and not its target, so a link fails the regular-file test
    // below. That test and a negative limit both report sourceTooLarge, while a file that is not
    // there throws a filesystem_error.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        throw fs::filesystem_error("cannot read the file's attributes", path, std::error_code(errno, std::generic_category()));
    }
    if (maximumBytes < 0 || !S_ISREG(info.st_mode)) {
        fail(Code::sourceTooLarge);
    }
    // Not following a link, nor waiting on a special file that took the name meanwhile.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        throw fs::filesystem_error("cannot open the file", path, std::error_code(errno, std::generic_category()));
    }
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    // Measured again through the descriptor, since the name may have come to mean another file
    // after lstat. From here on the size belongs to the file actually being read.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || info.st_size > maximumBytes) {
        fail(Code::sourceTooLarge);
    }
    // One byte more than allowed tells a file that grew since it was measured.
    const std::uint64_t wanted = maximumBytes == std::numeric_limits<std::int64_t>::max()
                                     ? static_cast<std::uint64_t>(maximumBytes)
                                     : static_cast<std::uint64_t>(maximumBytes) + 1;
    // With a limit of 1000 and a file of 400 bytes, wanted is 1001 and the buffer 401. Normally
    // 400 bytes arrive, the next read returns 0 and the string is cut to 400. If the file has
    // grown, the full buffer is enlarged to 802 and then to 1001, and filling that last byte
    // proves the limit is exceeded.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(info.st_size) + 1)), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR) {
                continue;
            }
            throw fs::filesystem_error("cannot read the file", path, std::error_code(errno, std::generic_category()));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled == bytes.size() && filled < wanted) {
            bytes.resize(std::min<std::uint64_t>(wanted, bytes.size() * 2)); // it grew: read on, up to the cap
        }
    }
    bytes.resize(filled);
    if (static_cast<std::uint64_t>(filled) > static_cast<std::uint64_t>(maximumBytes)) {
        fail(Code::sourceTooLarge);
    }
    return bytes;
}

// Drops any part of the file time that is finer than Date can hold.
Date ArtworkImageLoader::dateOf(fs::file_time_type time)
{
    return std::chrono::time_point_cast<Date::duration>(std::chrono::file_clock::to_sys(time));
}

fs::file_time_type ArtworkImageLoader::fileTimeOf(Date date)
{
    return std::chrono::file_clock::from_sys(date);
}

bool ArtworkImageLoader::isFileURL(const VantrelNetwork::URL& url)
{
    return VantrelNetwork::Text::equalsIgnoringASCIICase(url.scheme(), "file");
}

bool ArtworkImageLoader::isLoadableScheme(const VantrelNetwork::URL& url)
{
    const std::string scheme = url.scheme();
    return VantrelNetwork::Text::equalsIgnoringASCIICase(scheme, "http") ||
           VantrelNetwork::Text::equalsIgnoringASCIICase(scheme, "https") || isFileURL(url);
}

std::optional<fs::path> ArtworkImageLoader::permittedLocalFile(const VantrelNetwork::URL& url, const std::vector<fs::path>& roots)
{
    if (!isFileURL(url)) {
        return std::nullopt;
    }
    const std::optional<std::string> host = url.host();
    // A file URL may name a host. Only an empty one or localhost means this machine; any other is
    // refused, not read as a local path.
    if (host && !host->empty() && !VantrelNetwork::Text::equalsIgnoringASCIICase(*host, "localhost")) {
        return std::nullopt;
    }
    const fs::path named(url.path());
    if (!named.is_absolute()) {
        return std::nullopt;
    }
    std::error_code error;
    // Resolves links and ".." before the comparison: with root /art, the path /art/../etc/x
    // becomes /etc/x and is refused. The weak form also accepts a path whose last parts do not
    // exist, so a missing file is reported later, on reading.
    const fs::path resolved = fs::weakly_canonical(named, error);
    if (error) {
        return std::nullopt;
    }
    for (const fs::path& root : roots) {
        if (root.empty() || !root.is_absolute()) {
            continue;
        }
        // The root is resolved too, otherwise a root reached through a link would never match the
        // resolved path. A root that cannot be resolved is passed over and the next one is tried.
        const fs::path resolvedRoot = fs::weakly_canonical(root, error);
        if (!error && isInside(resolved, resolvedRoot)) {
            return resolved;
        }
    }
    return std::nullopt;
}

Architecture::Task<ArtworkImageLoadResult> ArtworkImageLoader::load(ArtworkImageRequest request, bool forceReload,
                                                                    std::shared_ptr<const ArtworkImageLoadEnvironment> environment)
{
    // Forcing a reload skips only this lookup; the fetched bytes are still offered to the cache
    // afterwards.
    if (!forceReload) {
        if (auto hit = cachedResult(request, *environment)) {
            co_return std::move(*hit);
        }
    }
    if (!isFileURL(request.url)) {
        // Worked out in its own statement: as an argument beside std::move(request), it could be
        // evaluated after the request had been moved from.
        std::optional<fs::path> file = diskURL(request, environment->cacheDirectory);
        co_return co_await loadFromNetwork(std::move(request), forceReload, environment, std::move(file));
    }
    co_return loadLocalFile(request, *environment);
}

} // namespace Vantrel
