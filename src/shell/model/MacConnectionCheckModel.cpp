/*
 * Probes a server's health address and publishes the outcome through observable fields. A check
 * gives itself a new revision number, drops the previous task and starts a coroutine on the main
 * executor. That coroutine awaits up to two time-limited attempts, then writes the result only if
 * it was not cancelled and its revision is still the current one. Changes of the three published
 * fields are funnelled into one counter, which outside observers watch.
 */
#include "shell/model/MacConnectionCheckModel.h"

#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/app/StartupStatusCheck.h"
#include "network/core/URL.h"
#include "network/core/URLError.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"
#include "platform/CurlURLSession.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::URLError;

namespace {

/// "/health" resolved against the base URL: its scheme, host and port, the path replaced.
std::optional<VantrelNetwork::URL> healthURL(const VantrelNetwork::URL& baseURL)
{
    auto base = boost::urls::parse_uri(baseURL.absoluteString());
    auto reference = boost::urls::parse_relative_ref("/health");
    if (!base || !reference) {
        return std::nullopt;
    }
    boost::urls::url resolved;
    if (!boost::urls::resolve(*base, *reference, resolved)) {
        return std::nullopt;
    }
    return VantrelNetwork::URL::make(std::string(resolved.buffer()));
}

/// A time-out of the attempt itself or of the transport.
bool isTimeOut(const std::exception_ptr& error)
{
    // The stored exception is rethrown here only to sort it by type. Failures other than these two
    // kinds, such as a refused connection or a wrong status, count as no time-out.
    try {
        std::rethrow_exception(error);
    } catch (const StartupStatusCheckError&) {
        return true;
    } catch (const URLError& failure) {
        return failure.errorCode() == URLError::Code::timedOut;
    } catch (...) {
        return false;
    }
}

// The reference parameters must outlive the suspension. They do because `run` awaits this task
// directly and keeps the referents in its own frame or uses defaults passed to it.
Task<void> attempt(Architecture::Duration limit, const MacConnectionCheckModel::Sleep& sleep,
                   const MacConnectionCheckModel::Operation& operation, const APIConfiguration& configuration)
{
    co_await StartupStatusCheck::perform(limit, sleep, [operation, configuration] { return operation(configuration); });
}

} // namespace

MacConnectionCheckModel::MacConnectionCheckModel(Operation operation, Sleep sleep, Now now)
    : operation_(operation ? std::move(operation) : Operation([](APIConfiguration configuration) {
          return checkServer(std::move(configuration));
      })),
      sleep_(sleep ? std::move(sleep) : Sleep([](Architecture::Duration duration) { return Architecture::sleepFor(duration); })),
      now_(now ? std::move(now) : Now([] { return std::chrono::system_clock::now(); }))
{
    // Observers of the whole model need one signal, so each field change advances the counter. The
    // callback holds a raw `this`, which is why the subscriptions are kept as members of the same
    // object.
    auto bump = [this](const auto&) { changes_.set(*changes_ + 1); };
    forwarding_.push_back(state_.observe(bump));
    forwarding_.push_back(isChecking_.observe(bump));
    forwarding_.push_back(completedAt_.observe(bump));
}

std::shared_ptr<MacConnectionCheckModel> MacConnectionCheckModel::make(Operation operation, Sleep sleep, Now now)
{
    return std::shared_ptr<MacConnectionCheckModel>(
        new MacConnectionCheckModel(std::move(operation), std::move(sleep), std::move(now)));
}

MacConnectionCheckModel::~MacConnectionCheckModel()
{
    // The running task holds only a weak pointer, so the model can be destroyed in mid-check;
    // cancelling ends work whose result nobody could receive.
    if (task_.valid()) {
        task_.cancel();
    }
}

void MacConnectionCheckModel::check(const APIConfiguration& configuration, bool preservingAvailableState)
{
    Architecture::presentation::requireMainThread("MacConnectionCheckModel", "check");
    // Read before the state is overwritten below. With the flag set, `available` stays, while
    // `unavailable` or `idle` still turns into `checking`.
    const bool keepsAvailable = preservingAvailableState && state_.get() == State::available;
    // Cancelling alone cannot stop a run that is already past its last cancellation test. If that
    // run carries revision 1 and this call makes it 2, its comparison fails and it writes nothing.
    ++revision_;
    if (task_.valid()) {
        task_.cancel();
    }
    task_ = {};
    state_.set(keepsAvailable ? State::available : State::checking);
    isChecking_.set(true);
    task_ = Architecture::spawn(run(weak_from_this(), revision_, operation_, sleep_, keepsAvailable, configuration),
                                &Architecture::mainExecutor());
}

void MacConnectionCheckModel::cancel()
{
    Architecture::presentation::requireMainThread("MacConnectionCheckModel", "cancel");
    ++revision_;
    if (task_.valid()) {
        task_.cancel();
    }
    task_ = {};
    state_.set(State::idle);
    // Unlike `check`, which leaves the previous date in place while a new probe runs, cancelling
    // also forgets when the last outcome landed.
    completedAt_.set(std::nullopt);
    isChecking_.set(false);
}

Architecture::Subscription MacConnectionCheckModel::observe(std::function<void()> changed)
{
    // The counter's value is dropped: `changed` only learns that something moved and has to read
    // the fields again. One landing outcome can call it more than once.
    return changes_.observe([changed = std::move(changed)](std::uint64_t) { changed(); });
}

Task<void> MacConnectionCheckModel::run(std::weak_ptr<MacConnectionCheckModel> model, std::uint64_t revision,
                                        Operation operation, Sleep sleep, bool keepsAvailable,
                                        APIConfiguration configuration)
{
    bool reachable = false;
    std::exception_ptr firstFailure;
    try {
        co_await attempt(firstAttemptLimit, sleep, operation, configuration);
        reachable = true;
    } catch (...) {
        // C++ forbids `co_await` inside a catch handler, so the failure is stored and the second
        // attempt happens after the block.
        firstFailure = std::current_exception();
    }
    // Cancellation can also surface as an exception, so it is ruled out before a retry. With both
    // attempts running out, the limits add up to 3 + 10 = 13 seconds.
    if (firstFailure && !Architecture::isCurrentTaskCancelled() &&
        StartupStatusRecoveryBehavior::shouldRetry(isTimeOut(firstFailure), keepsAvailable)) {
        try {
            co_await attempt(retryLimit, sleep, operation, configuration);
            reachable = true;
        } catch (...) {
            reachable = false;
        }
    }
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    // Locked only after the last await, so a suspended check never keeps the model alive.
    const std::shared_ptr<MacConnectionCheckModel> self = model.lock();
    if (!self || self->revision_ != revision) {
        co_return;
    }
    self->land(reachable);
}

void MacConnectionCheckModel::land(bool reachable)
{
    // Clearing the handle first means that a valid `task_` stands for a check still under way.
    // `isChecking_` changes last, so whoever sees it turn false finds the new state and date
    // already set.
    task_ = {};
    state_.set(reachable ? State::available : State::unavailable);
    completedAt_.set(now_());
    isChecking_.set(false);
}

Task<void> MacConnectionCheckModel::checkServer(APIConfiguration configuration)
{
    CurlURLSession::Configuration sessionConfiguration;
    sessionConfiguration.timeoutIntervalForResource = std::chrono::seconds(10);
    auto session = std::make_shared<CurlURLSession>(sessionConfiguration);
    std::exception_ptr failure;
    try {
        co_await checkServer(std::move(configuration), *session);
    } catch (...) {
        // Holding the failure lets the session be torn down on both paths. Rethrowing it
        // afterwards keeps its type, which `isTimeOut` depends on.
        failure = std::current_exception();
    }
    session->invalidateAndCancel();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

Task<void> MacConnectionCheckModel::checkServer(APIConfiguration configuration, VantrelNetwork::URLSession& session)
{
    const std::optional<VantrelNetwork::URL> url = healthURL(configuration.baseURL());
    if (!url) {
        throw URLError(URLError::Code::badURL);
    }
    // A cached answer could report a server as reachable after it went down, so the local cache is
    // bypassed.
    VantrelNetwork::URLRequest request(*url, VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData, 10.0);
    request.setHTTPMethod("GET");
    const VantrelNetwork::TransportResponse answer = co_await session.data(request);
    Architecture::checkCancellation();
    // The cast gives null for a missing or non-HTTP response, which is rejected like a wrong
    // status. Even a 204 fails.
    const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(answer.response.get());
    if (!http || http->statusCode() != 200) {
        throw URLError(URLError::Code::badServerResponse);
    }
}

} // namespace Vantrel
