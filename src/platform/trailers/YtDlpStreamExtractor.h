#pragma once

#include "client/config/Bundle.h"
#include "client/playback/TrailerPlayback.h"
#include "client/trailers/VideoSiteStreamExtractor.h"
#include "platform/trailers/BoundedChildProcess.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork {
class URLSession;
}

namespace Vantrel {

/// How the extractor runs.
struct YtDlpStreamExtractorConfiguration {
    /// The extractor program: a path, or a name looked up on PATH.
    std::string program = "yt-dlp";
    BoundedChildProcessLimits limits;
    /// The remote service is asked through this session; absent: a session of its own without
    /// credentials, cookies or redirects.
    std::shared_ptr<VantrelNetwork::URLSession> remoteSession;
    /// Tests only: given to the program before "-J" (the real program reading a description
    /// from a file instead of the site). Never set from settings or input.
    std::vector<std::string> testArguments;
};

/// The deployment setting that names the extractor program.
inline constexpr std::string_view extractorProgramSetting = "TrailerExtractorProgram";
/// The configuration of the deployment settings: the program "TrailerExtractorProgram" when it
/// is set and not blank, else "yt-dlp" looked up on PATH.
YtDlpStreamExtractorConfiguration ytDlpStreamExtractorConfiguration(const Bundle& bundle);

/// The video-site stream extractor over the yt-dlp program (local method) and a remote
/// extraction service that answers with the same JSON (remote method).
class YtDlpStreamExtractor final : public VideoSiteStreamExtractor {
public:
    explicit YtDlpStreamExtractor(YtDlpStreamExtractorConfiguration configuration);

    Architecture::Task<std::vector<VideoSiteStream>> streams(std::string videoKey,
                                                             std::vector<TrailerExtractionMethod> methods) override;

private:
    Architecture::Task<std::vector<VideoSiteStream>> localStreams(std::string videoKey);
    Architecture::Task<std::vector<VideoSiteStream>> remoteStreams(std::string videoKey,
                                                                   std::optional<VantrelNetwork::URL> serviceBaseURL);

    YtDlpStreamExtractorConfiguration configuration_;
};

/// The program's argument vector for one validated key: no configuration, cache or cookies of
/// the user's (the environment, and so the session's proxy variables, reach it unchanged), one
/// video, the key only inside the address after "--".
/// `testArguments` go before "-J" (tests only).
std::vector<std::string> ytDlpArguments(const std::string& program, const std::string& videoKey,
                                        const std::vector<std::string>& testArguments = {});

/// The streams of yt-dlp's JSON description of one video, in its order. Formats whose address is
/// not http or https with a host (or carries user information or control characters) are left
/// out. Throws `TrailerStreamExtractionError` (invalid output) when the text is not a JSON object.
std::vector<VideoSiteStream> videoSiteStreamsFromYtDlpJSON(std::string_view json);

/// The failure yt-dlp's standard error stands for: the last "ERROR:" line, classified, with
/// every address in it replaced by "<url>" (signed media addresses carry the user's address).
/// Without such a line: extraction failed, naming `exitStatus`.
TrailerStreamExtractionError ytDlpFailure(std::string_view standardError, int exitStatus);

} // namespace Vantrel
