#pragma once

#include "architecture/runtime/Task.h"
#include "architecture/runtime/TaskLocal.h"
#include "client/telemetry/ClientErrorReport.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>

namespace Architecture {
class DependencyValues;
}

namespace Vantrel {

/// Where any part of the application hands over a client error report, and asks the reporter
/// to send what it holds. Conformers are shared by many threads at once and must be safe so.
/// Nothing here fails: a report the reporter does not want is dropped silently.
///
/// Hold conformers in a `std::shared_ptr`: the default `submit` forms keep the reporter alive
/// for the task they start.
class ErrorReporting : public std::enable_shared_from_this<ErrorReporting> {
public:
    virtual ~ErrorReporting() = default;

    /// Hands over a report and returns at once; the reporter decides whom it belongs to. The
    /// default starts a utility-priority task that inherits the caller's task-locals and
    /// awaits `report(report)`.
    virtual void submit(ClientErrorReport report);
    /// The same for a report of the given user (absent: no owner given); the default awaits
    /// `report(report, ownerUserID)` in its task.
    virtual void submit(ClientErrorReport report, std::optional<boost::uuids::uuid> ownerUserID);
    /// Returns once the reporter has taken the report in.
    virtual Architecture::Task<void> report(ClientErrorReport report) = 0;
    /// The default passes the report on to `report(report)`; the owner is not passed on.
    virtual Architecture::Task<void> report(ClientErrorReport report, std::optional<boost::uuids::uuid> ownerUserID);
    /// Sends what the reporter holds now and returns when that attempt is over.
    virtual Architecture::Task<void> flush() = 0;
};

/// Drops every report; what stands in wherever no reporter was registered.
class NoopErrorReporter final : public ErrorReporting {
public:
    Architecture::Task<void> report(ClientErrorReport report) override;
    using ErrorReporting::report;
    Architecture::Task<void> flush() override;
};

/// The dependency key of the error reporter; default: one `NoopErrorReporter`, made on first use.
struct ErrorReporterKey {
    using Value = std::shared_ptr<ErrorReporting>;
    static Value defaultValue();
};

std::shared_ptr<ErrorReporting> errorReporter(const Architecture::DependencyValues& values);
void setErrorReporter(Architecture::DependencyValues& values, std::shared_ptr<ErrorReporting> reporter);

/// The task-local id of the user operation in progress, which ties the error reports of one
/// operation together. Absent unless a scope bound it; child tasks inherit it.
class ClientErrorOperation {
public:
    ClientErrorOperation() = delete;

    static std::optional<boost::uuids::uuid> currentID();
    static const Architecture::TaskLocal<std::optional<boost::uuids::uuid>>& local();

    template <class R>
    static Architecture::Task<R> withID(const boost::uuids::uuid& id, Architecture::Task<R> operation)
    {
        return local().withValue(std::optional<boost::uuids::uuid>(id), std::move(operation));
    }
    template <class F>
    static decltype(auto) withIDSync(const boost::uuids::uuid& id, F&& function)
    {
        return local().withValueSync(std::optional<boost::uuids::uuid>(id), std::forward<F>(function));
    }
};

} // namespace Vantrel
