/*
 * Turns a plain hand-over of a report into an awaited call on the reporter, and gives access to
 * the registered reporter and the current operation id. Both submit forms wrap reportIn in a
 * utility task and return without waiting for it. The task holds a shared pointer, so the reporter
 * outlives the caller's own reference until the report has been taken in.
 */
#include "client/reporting/ErrorReporting.h"

#include "architecture/di/DependencyValues.h"
#include "client/support/UtilityTask.h"

namespace Vantrel {

namespace {

// The outer optional tells whether an owner argument was given at all, the inner one whether it
// names a user. An explicitly absent owner therefore still reaches the two-argument overload.
Architecture::Task<void> reportIn(std::shared_ptr<ErrorReporting> reporter, ClientErrorReport report,
                                  std::optional<std::optional<boost::uuids::uuid>> owner)
{
    if (owner) {
        co_await reporter->report(std::move(report), *owner);
    } else {
        co_await reporter->report(std::move(report));
    }
}

} // namespace

void ErrorReporting::submit(ClientErrorReport report)
{
    // On the pool, bound to no actor, with the caller's task-locals (not detached).
    (void)startUtilityTask(reportIn(shared_from_this(), std::move(report), std::nullopt));
}

void ErrorReporting::submit(ClientErrorReport report, std::optional<boost::uuids::uuid> ownerUserID)
{
    (void)startUtilityTask(reportIn(shared_from_this(), std::move(report), ownerUserID));
}

Architecture::Task<void> ErrorReporting::report(ClientErrorReport report, std::optional<boost::uuids::uuid>)
{
    // The parameter hides the method of the same name, so the call needs this->.
    co_await this->report(std::move(report));
}

Architecture::Task<void> NoopErrorReporter::report(ClientErrorReport)
{
    co_return;
}

Architecture::Task<void> NoopErrorReporter::flush()
{
    co_return;
}

ErrorReporterKey::Value ErrorReporterKey::defaultValue()
{
    return std::make_shared<NoopErrorReporter>();
}

std::shared_ptr<ErrorReporting> errorReporter(const Architecture::DependencyValues& values)
{
    return values.get<ErrorReporterKey>();
}

void setErrorReporter(Architecture::DependencyValues& values, std::shared_ptr<ErrorReporting> reporter)
{
    values.set<ErrorReporterKey>(std::move(reporter));
}

const Architecture::TaskLocal<std::optional<boost::uuids::uuid>>& ClientErrorOperation::local()
{
    // Never destroyed: tasks may read it while the process exits.
    static const auto* const value = new Architecture::TaskLocal<std::optional<boost::uuids::uuid>>(std::nullopt);
    return *value;
}

std::optional<boost::uuids::uuid> ClientErrorOperation::currentID()
{
    return local().get();
}

} // namespace Vantrel
