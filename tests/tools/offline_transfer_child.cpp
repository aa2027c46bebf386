// Fetches one file through an offline download session over a staging folder and prints every
// diagnostic line, then "done <sha-256 of the file>". With "keep" it then waits to be killed
// without acknowledging; with "acknowledge" it acknowledges and exits. The transfer tests kill it
// mid-transfer or after its completion was persisted, and run it again.
// Usage: offline_transfer_child <staging folder> <url> keep|acknowledge

#include "architecture/runtime/BlockingWait.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/support/SHA256.h"
#include "platform/CurlApplicationURLSession.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    Vantrel::OfflineDownloadSession::Options options;
    options.stagingDirectory = argv[1];
    options.sessionMaker = [](const Vantrel::URLSessionConfiguration& configuration) {
        return std::make_shared<Vantrel::CurlApplicationURLSession>(configuration, nullptr);
    };
    Vantrel::OfflineDownloadSession session(Vantrel::OfflineDownloadURLSession::configuration(std::nullopt), options);
    VantrelNetwork::URLRequest request{VantrelNetwork::URL(argv[2])};
    request.setTimeoutInterval(30);
    const auto print = [](const std::string& line) { std::cout << line << std::endl; };
    try {
        const Vantrel::OfflineDownloadFile file =
            Architecture::blockingWait(session.download(request, "transfer", "download", std::nullopt, {}, print));
        std::ifstream input(file.location, std::ios::binary);
        std::stringstream bytes;
        bytes << input.rdbuf();
        std::cout << "done " << Vantrel::sha256Hex(bytes.str()) << std::endl;
    } catch (const std::exception& error) {
        std::cout << "failed " << error.what() << std::endl;
        return 1;
    }
    if (std::string(argv[3]) == "keep") {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return 0;
    }
    session.acknowledgeCompletion("transfer", "download");
    return 0;
}
