// Stores numbered download rows in a catalog file, unscoped, and prints each row's id once its
// upsert returned. The durability test kills it at random moments.
// Usage: downloads_catalog_child <catalog file> <first number>

#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"

#include <chrono>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    Vantrel::FileBackedDownloadsCatalogRepository::Configuration configuration;
    configuration.fileURL = argv[1];
    Vantrel::FileBackedDownloadsCatalogRepository catalog(std::move(configuration));
    const int first = std::stoi(argv[2]);
    // Bounded, so a child whose parent died stops by itself.
    for (int number = first; number < first + 2000; ++number) {
        const std::string id = "row-" + std::to_string(number);
        Vantrel::MediaDownloadAsset asset;
        Vantrel::MediaDownload row(id, std::nullopt, std::nullopt, asset, Vantrel::MediaDownloadState::failed,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   "interrupted", std::chrono::system_clock::now());
        Architecture::blockingWait(catalog.upsert(std::move(row)));
        const std::string line = id + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
    return 0;
}
