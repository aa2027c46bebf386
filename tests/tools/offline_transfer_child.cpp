// Fetches one file through an offline download session over a staging folder and prints every
// diagnostic line, then "done <sha-256 of the file>". With "keep" it then waits to be killed
// without acknowledging; with "acknowledge" it acknowledges and exits. With "place" the file
// downloader fetches it instead, checks it against the digest and places it as
// "Accounts/a/Movie.mp4" below the root. The transfer tests kill it mid-transfer or after its
// completion was persisted, and run it again.
// Usage: offline_transfer_child <staging folder> <url> keep|acknowledge
//        offline_transfer_child <staging folder> <url> place <root> <sha-256>

#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/support/SHA256.h"
#include "platform/CurlApplicationURLSession.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

std::string fileDigest(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return Vantrel::sha256Hex(bytes.str());
}

Architecture::Task<std::optional<std::string>> noAuthorization(Vantrel::DownloadFileAuthorizationContext)
{
    co_return std::nullopt;
}

Architecture::Task<std::optional<std::string>> noRefresh(std::optional<std::string>, Vantrel::DownloadFileAuthorizationContext)
{
    co_return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 4 ? argv[3] : "";
    if (!(argc == 4 && (mode == "keep" || mode == "acknowledge")) && !(argc == 6 && mode == "place")) {
        return 2;
    }
    Vantrel::OfflineDownloadSession::Options options;
    options.stagingDirectory = argv[1];
    options.sessionMaker = [](const Vantrel::URLSessionConfiguration& configuration) {
        return std::make_shared<Vantrel::CurlApplicationURLSession>(configuration, nullptr);
    };
    auto session = std::make_shared<Vantrel::OfflineDownloadSession>(Vantrel::OfflineDownloadURLSession::configuration(std::nullopt),
                                                                     options);
    const auto print = [](const std::string& line) { std::cout << line << std::endl; };
    if (mode == "place") {
        Vantrel::URLSessionDownloadFileDownloader::Environment environment;
        environment.destinationRootProvider = [root = std::filesystem::path(argv[4])] { return root; };
        environment.diagnostics = print;
        const auto downloader =
            Vantrel::URLSessionDownloadFileDownloader::overOfflineSession(session, &noAuthorization, &noRefresh, environment);
        try {
            const Vantrel::DownloadedDownloadFile file = Architecture::blockingWait(downloader->downloadFile(
                VantrelNetwork::URL(argv[2]), "Movie.mp4", "Accounts/a", "job-1", std::nullopt,
                Vantrel::DownloadFileValidation{std::nullopt, Vantrel::DownloadChecksum{"sha256", argv[5]}}, {}));
            std::cout << "done " << fileDigest(file.fileURL.path()) << std::endl;
        } catch (const std::exception& error) {
            std::cout << "failed " << error.what() << std::endl;
            return 1;
        }
        return 0;
    }
    VantrelNetwork::URLRequest request{VantrelNetwork::URL(argv[2])};
    request.setTimeoutInterval(30);
    try {
        const Vantrel::OfflineDownloadFile file =
            Architecture::blockingWait(session->download(request, "transfer", "download", std::nullopt, {}, print));
        std::cout << "done " << fileDigest(file.location) << std::endl;
    } catch (const std::exception& error) {
        std::cout << "failed " << error.what() << std::endl;
        return 1;
    }
    if (mode == "keep") {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return 0;
    }
    session->acknowledgeCompletion("transfer", "download");
    return 0;
}
