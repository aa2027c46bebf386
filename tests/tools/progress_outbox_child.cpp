// Works the progress stores over file-backed defaults in a loop and prints each identifier once
// the operation returned; the durability test kills it at random moments.
// Usage: progress_outbox_child <root> <suite> <key> enqueue|remove-markers
//   enqueue: queues a checkpoint of a new movie each round and prints its generation.
//   remove-markers: removes the signed-in user's first marker each round and prints it.

#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "platform/FileUserDefaults.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool printLine(const std::string& text)
{
    const std::string line = text + "\n";
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        return 2;
    }
    auto defaults = std::make_shared<Vantrel::FileUserDefaults>(argv[1], argv[2]);
    const std::string mode = argv[4];
    const boost::uuids::uuid owner = *Vantrel::AccountCoding::parseUUID("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    if (mode == "enqueue") {
        Vantrel::UserDefaultsPlaybackProgressOutboxStore store(defaults, argv[3]);
        // Bounded, so a child whose parent died stops by itself.
        for (int round = 0; round < 5000; ++round) {
            boost::uuids::uuid movie{};
            const auto pid = static_cast<std::uint32_t>(::getpid());
            std::memcpy(movie.data, &pid, sizeof pid);
            std::memcpy(movie.data + 8, &round, sizeof round);
            const auto update = store.enqueue(Vantrel::PendingProgressMedia::movie(movie), round, owner);
            if (!printLine(Vantrel::AccountCoding::uuidText(update.generationID))) {
                return 1;
            }
        }
        return 0;
    }
    if (mode == "remove-markers") {
        Vantrel::UserDefaultsPendingShowResumeStore store(defaults, argv[3], [owner] { return std::optional(owner); });
        for (;;) {
            const auto markers = store.markersForActiveUser();
            if (markers.empty()) {
                return 0;
            }
            store.remove(markers.front());
            if (!printLine(Vantrel::AccountCoding::uuidText(markers.front().generationID))) {
                return 1;
            }
        }
    }
    return 2;
}
