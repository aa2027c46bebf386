/*
 * Turns each analytics request of a screen model into a line of text that a test can compare and
 * an answer that it controls. A model made by the harness calls the use case, the use case calls
 * the repository, and the repository places a named call on the switchboard shared with the test.
 * The test then releases or fails that call by its name and looks at the model, or reads back the
 * argument texts to see what was asked. The small functions build identifiers, times and page
 * metadata, so that requests and answers use the same values. The model has to be created through
 * the harness, which puts its dependencies in place first.
 */
#pragma once

// The world of the admin analytics screen models in tests: the real admin use case over a
// repository whose analytics calls wait on the switchboard until the test answers them, a
// manual clock, a recording logger for the model and another for the use case.

#include "client/admin/admin_scripted_repository.h"
#include "client/switchboard_harness.h"

#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Vantrel::AnalyticsModelsTesting {

using Architecture::Task;
using HomeTesting::Switchboard;
using UUID = boost::uuids::uuid;
using VantrelNetwork::Date;

// A missing value is written as "-" so that its key still appears in the call text, and a test can
// tell "no person" from a forgotten argument.
inline std::string optionalID(const std::optional<UUID>& id) { return id ? AccountCoding::uuidText(*id) : "-"; }
inline std::string optionalNumber(const std::optional<double>& value)
{
    if (!value) {
        return "-";
    }
    char text[64];
    // Seventeen significant digits are enough to tell any two doubles apart, and trailing zeros
    // are left out: 1700000000.5 prints just like that, where std::to_string would give
    // 1700000000.500000. A value without an exact binary form shows its rounding, so 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", *value);
    return text;
}
inline std::string optionalDate(const std::optional<Date>& date)
{
    // Cuts to whole seconds, so two times within the same second give the same text; 100.9 is
    // written as 100.
    return date ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count())
                : "-";
}

/// The analytics operations of the screen models, each a switchboard call named after the
/// operation with its arguments as "key=value|…"; every other operation as the scripted one.
class SwitchboardAnalyticsRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using AdminRepository::fetchAnalyticsActivity;
    using AdminRepository::fetchAnalyticsUserSessions;

    // The harness hands in its own switchboard, so the calls made here and the test's releases
    // meet in the same object.
    explicit SwitchboardAnalyticsRepository(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // An override hides the base's other functions of the same name; the using declarations above
    // keep those callable on this type.
    Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per, std::optional<Date> since,
                                                   std::optional<UUID> userID, std::set<ActivityFilter> types) override
    {
        std::string typeText;
        // A std::set is walked in sorted order, so the text does not depend on the order in which
        // the filters were added. The comma is put in only once there is text before it, and an
        // empty set leaves nothing after "types=".
        for (const ActivityFilter type : types) {
            typeText += (typeText.empty() ? "" : ",") + std::string(RawValueCoding::rawValue(type));
        }
        return board_->call<AdminActivityFeed>("activity", "page=" + std::to_string(page) + "|per=" +
                                                               std::to_string(per) + "|since=" + optionalDate(since) +
                                                               "|user=" + optionalID(userID) + "|types=" + typeText);
    }
    Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                  std::optional<UUID> userID) override
    {
        // Page 1 of 20 without a person becomes "page=1|per=20|user=-". Tests compare the whole
        // text, so renaming or reordering a key changes what they must expect.
        return board_->call<AdminUserSessionActivityPage>(
            "sessions", "page=" + std::to_string(page) + "|per=" + std::to_string(per) + "|user=" + optionalID(userID));
    }
    Task<AdminUserSessionDetail> fetchAnalyticsUserSessionDetail(UUID sessionID, std::int64_t page, std::int64_t per,
                                                                 std::optional<double> snapshot) override
    {
        // The snapshot is part of the text because the tests check which one each further page
        // sends; a first page without one ends in "snapshot=-".
        return board_->call<AdminUserSessionDetail>("sessionDetail", "id=" + AccountCoding::uuidText(sessionID) +
                                                                         "|page=" + std::to_string(page) + "|per=" +
                                                                         std::to_string(per) +
                                                                         "|snapshot=" + optionalNumber(snapshot));
    }
    Task<AdminPlaybackHistoryPage> fetchPlaybackHistory(std::int64_t page, std::int64_t per,
                                                        std::optional<double> snapshot, std::optional<UUID> userID,
                                                        std::optional<UUID> sessionID,
                                                        std::optional<UUID> appSessionID) override
    {
        // The person, the session and the app session are separate filters, each written even when
        // absent, so a test sees at once which of the three was set.
        return board_->call<AdminPlaybackHistoryPage>(
            "playbacks", "page=" + std::to_string(page) + "|per=" + std::to_string(per) +
                             "|snapshot=" + optionalNumber(snapshot) + "|user=" + optionalID(userID) +
                             "|session=" + optionalID(sessionID) + "|app=" + optionalID(appSessionID));
    }
    Task<AdminErrorSummary> fetchAnalyticsErrorSummary(std::optional<Date> since, std::optional<Date> until,
                                                       std::optional<std::string> type,
                                                       std::optional<UUID> userID) override
    {
        // Both ends of the time range are written in whole seconds, and an open end as "-".
        return board_->call<AdminErrorSummary>("errorSummary", "since=" + optionalDate(since) + "|until=" +
                                                                   optionalDate(until) + "|type=" + type.value_or("-") +
                                                                   "|user=" + optionalID(userID));
    }
    Task<AdminErrorEventsPage> fetchAnalyticsRecentErrors(std::int64_t page, std::int64_t per,
                                                          std::optional<Date> since) override
    {
        return board_->call<AdminErrorEventsPage>(
            "recentErrors", "page=" + std::to_string(page) + "|per=" + std::to_string(per) + "|since=" + optionalDate(since));
    }
    Task<AdminErrorDetail> fetchAnalyticsErrorDetail(UUID errorID) override
    {
        // The only call here whose argument is the bare identifier with no key, so an expected
        // text must leave out "id=".
        return board_->call<AdminErrorDetail>("errorDetail", AccountCoding::uuidText(errorID));
    }
    Task<AdminContentShowEpisodesPage> fetchAnalyticsContentShowEpisodes(UUID showID, std::int64_t page,
                                                                         std::int64_t per) override
    {
        return board_->call<AdminContentShowEpisodesPage>("showEpisodes", "id=" + AccountCoding::uuidText(showID) +
                                                                              "|page=" + std::to_string(page) +
                                                                              "|per=" + std::to_string(per));
    }
    Task<AdminContentMovieViewerPage> fetchAnalyticsContentMovieDetail(UUID movieID, std::int64_t page,
                                                                       std::int64_t per) override
    {
        return board_->call<AdminContentMovieViewerPage>("movieDetail", "id=" + AccountCoding::uuidText(movieID) +
                                                                            "|page=" + std::to_string(page) +
                                                                            "|per=" + std::to_string(per));
    }

private:
    std::shared_ptr<Switchboard> board_;
};

/// A model of these tests in the world above. `Model` is made by the test inside `context()`.
template <class Model>
struct AnalyticsHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    // The base is constructed before this member, so its switchboard already exists here. The
    // "this->" is needed because the base depends on the template parameter and its members are
    // not found by plain name.
    std::shared_ptr<SwitchboardAnalyticsRepository> repository =
        std::make_shared<SwitchboardAnalyticsRepository>(this->board);

    // Each call wraps the same repository in a new use case, so models made one after another
    // still share one switchboard and one list of calls.
    Architecture::DependencyContext context() const
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setAdminUseCase(values, AdminUseCase(repository, this->useCaseLogger));
            values.set<Architecture::ClockKey>(this->clock);
            values.set<Architecture::LoggerKey>(this->logger);
        });
    }
    template <class... Arguments>
    void make(Arguments... arguments)
    {
        // The constructor has to run inside the scope, since that is where the overridden use
        // case, clock and logger are in force. The arguments are passed on as copies and not
        // moved, so their types must be copyable. A second call replaces the model but leaves the
        // recorded calls in place.
        this->model = context().scope([&] { return std::make_shared<Model>(arguments...); });
    }
    /// The arguments of every call of `name` so far, oldest first.
    std::vector<std::string> arguments(const std::string& name) const
    {
        std::vector<std::string> result;
        for (const std::string& call : this->board->calls(name)) {
            // A recorded call is the name, one separator and the arguments: for "sessions" the
            // name takes 8 characters and the arguments begin at index 9. A call that is no longer
            // than its name had no arguments and gives an empty text, which also keeps substr from
            // starting past the end.
            result.push_back(call.size() > name.size() ? call.substr(name.size() + 1) : std::string());
        }
        return result;
    }
};

/// "00000000-0000-0000-0000-0000000000NN" style identifiers.
inline UUID analyticsTestID(std::uint32_t n)
{
    // The zero start matters, because only the last four of the sixteen bytes are written below.
    UUID id{};
    for (int byte = 0; byte < 4; ++byte) {
        // Writes the lowest byte last, so the printed identifier ends in the hexadecimal digits of
        // the number: 0xC001 puts 01 in byte 15 and C0 in byte 14, and the text ends in C001.
        id.data[15 - byte] = static_cast<std::uint8_t>(n >> (8 * byte));
    }
    return id;
}

// Counts seconds from the epoch of Date. Fractions survive as far as its tick allows, and the rest
// is cut off, not rounded.
inline Date at(double seconds)
{
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)));
}

// The page size comes last here but second in the constructor, so that tests can leave it at 20,
// the size the models ask for. Without a page count the metadata does not say how many pages there
// are.
inline AdminAnalyticsPageMetadata pageMetadata(std::int64_t page, std::int64_t total,
                                               std::optional<std::int64_t> pageCount = std::nullopt,
                                               std::optional<double> snapshot = std::nullopt, std::int64_t per = 20)
{
    return AdminAnalyticsPageMetadata(page, per, total, pageCount, snapshot);
}

} // namespace Vantrel::AnalyticsModelsTesting
