/*
 * The harness builds a model inside a dependency scope, and the model's requests run through the
 * use case to the repository. The repository turns each overridden call into a name and one line
 * of text on a shared switchboard, and the board's answer travels back as the call's result. A
 * test therefore steers the model by answering the board and checks it by reading the recorded
 * calls and log lines. Board, clock and loggers come from the base harness, and `make` has to run
 * before the test uses the model.
 */
#pragma once

// The acquisition screen models in tests: the real admin use case over a repository whose job,
// feed and action calls wait on the switchboard until the test answers them (or answer at once
// when told), a manual clock, a jitter unit, run ids and a date the test sets, and recording
// loggers.
//
// Switchboard names and arguments: "jobs" "page=<n> statuses=<a,b> media=<a,b> failed=<0|1>"
// (every job-list read, both forms), "job <ID>", "retry <ID>", "forceRetry <ID>",
// "delete <ID>", "feed <page>" and "trigger <ID>".

#include "client/switchboard_harness.h"

#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/presentation/admin/acquisition/AcquisitionModelSources.h"
#include "client/usecases/AdminUseCase.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::AcquisitionTesting {

using AdminTesting::idLine;
using AdminTesting::idOf;
using Architecture::Task;
using HomeTesting::Switchboard;
using Job = TorrentDownload;
using Status = TorrentDownload::Status;
using MediaType = TorrentDownload::MediaType;

// A set iterates in its sort order and holds no duplicates, so the text does not depend on how the
// caller filled it. An empty set gives an empty text.
template <class E>
std::string joinedRawValues(const std::set<E>& values)
{
    std::string text;
    for (const E& value : values) {
        text += (text.empty() ? "" : ",") + std::string(rawValue(value));
    }
    return text;
}

// The two overrides would hide the base's other overloads of the same name; the using-declaration
// keeps those callable.
class SwitchboardAdminRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchTorrentDownloads;

    explicit SwitchboardAdminRepository(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // The page size and the unnamed filters are dropped here, so a test cannot see them in the
    // recorded argument.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t, std::set<Status> statuses,
                                                     std::set<MediaType> mediaTypes, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool includeFailed) override
    {
        return jobs(page, joinedRawValues(statuses), joinedRawValues(mediaTypes), includeFailed);
    }
    // An absent filter becomes an empty text, just as an empty set does. Both forms with no
    // filters on page 1 therefore record "page=1 statuses= media= failed=0".
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t, std::optional<Status> status,
                                                     std::optional<MediaType> mediaType, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool includeFailed) override
    {
        return jobs(page, status ? std::string(rawValue(*status)) : "", mediaType ? std::string(rawValue(*mediaType)) : "",
                    includeFailed);
    }
    Task<TorrentDownload> fetchTorrentDownload(UUID id) override { return board_->call<Job>("job", text(id)); }
    Task<TorrentDownload> retryTorrentDownload(UUID id) override { return board_->call<Job>("retry", text(id)); }
    Task<TorrentDownload> forceRetryTorrentDownload(UUID id) override
    {
        return board_->call<Job>("forceRetry", text(id));
    }
    // The board answers with a bool whose value is discarded; the caller only learns that the
    // delete has finished.
    Task<void> deleteTorrentDownload(UUID id) override { co_await board_->call<bool>("delete", text(id)); }
    Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t) override
    {
        return board_->call<RorAravItemsPage>("feed", std::to_string(page));
    }
    // The recorded ID is the feed item's, while the answer is the job created from it.
    Task<TorrentDownload> createRorAravDownload(UUID itemID) override { return board_->call<Job>("trigger", text(itemID)); }

private:
    Task<TorrentDownloadsPage> jobs(std::int64_t page, std::string statuses, std::string media, bool includeFailed)
    {
        return board_->call<TorrentDownloadsPage>("jobs", "page=" + std::to_string(page) + " statuses=" + statuses +
                                                              " media=" + media + " failed=" + (includeFailed ? "1" : "0"));
    }
    std::shared_ptr<Switchboard> board_;
};

inline Architecture::Date at(std::int64_t seconds) { return Architecture::Date(std::chrono::seconds(seconds)); }

/// A movie job of `status` with id `idOf(n)`, created at `seconds`.
inline Job job(unsigned char n, Status status, std::int64_t seconds = 1'700'000'000)
{
    // The TMDB number follows the job number, so job 3 carries 503 and jobs with different numbers
    // differ in both.
    return Job{.id = idOf(n), .status = status, .mediaType = MediaType::movie, .tmdbID = 500 + n, .createdAt = at(seconds)};
}

/// A page of these jobs; `total` defaults to their number.
inline TorrentDownloadsPage jobPage(std::vector<Job> items, std::int64_t page = 1, std::optional<std::int64_t> total = {},
                                    std::optional<std::int64_t> pageCount = {})
{
    // Counted before the items are moved into the page, because afterwards the vector could no
    // longer tell. Three jobs without a `total` give page 1, 20 per page, total 3.
    const auto count = static_cast<std::int64_t>(items.size());
    return TorrentDownloadsPage{std::move(items), {page, 20, total.value_or(count), pageCount}};
}

inline std::exception_ptr serverDown() { return std::make_exception_ptr(Architecture::AppError::network("HTTP 503")); }

template <class Model>
struct AcquisitionHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    // Read through the harness at each request, so a test may change it after the model is made.
    double jitter = 0.5;
    unsigned runs = 0;
    // Initialized after the base class, so the board it shares already exists.
    std::shared_ptr<SwitchboardAdminRepository> repository = std::make_shared<SwitchboardAdminRepository>(this->board);

    // The jitter and run-id closures hold a bare `this`, so the harness must outlive whatever
    // keeps these sources.
    AcquisitionModelSources sources()
    {
        return AcquisitionModelSources{
            [this] { return jitter; },
            [this] {
                boost::uuids::uuid id{};
                id.data[0] = 0x52;
                // Incremented first, so the first run's id is
                // 52000000-0000-0000-0000-000000000001. One byte holds the count, so ids repeat
                // after 256 runs.
                id.data[15] = static_cast<unsigned char>(++runs);
                return id;
            },
            [clock = this->clock] { return clock->currentDate(); }};
    }
    Architecture::DependencyContext context()
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setAdminUseCase(values, AdminUseCase(repository, this->useCaseLogger));
            values.set<Architecture::ClockKey>(this->clock);
            values.set<Architecture::LoggerKey>(this->logger);
        });
    }
    template <class... Arguments>
    void make(Arguments&&... arguments)
    {
        // The constructor runs inside the scope so that dependencies it looks up are the
        // overridden ones.
        this->model = context().scope([&] { return std::make_shared<Model>(std::forward<Arguments>(arguments)...); });
    }
    std::vector<std::string> calls(const std::string& name) const { return this->board->calls(name); }
    /// The model's error lines.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> result;
        for (const std::string& line : this->lines()) {
            if (line.starts_with("ERROR ")) {
                // Drops the six characters of the prefix, so "ERROR load failed" is returned as
                // "load failed".
                result.push_back(line.substr(6));
            }
        }
        return result;
    }
};

} // namespace Vantrel::AcquisitionTesting
