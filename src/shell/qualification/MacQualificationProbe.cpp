/*
 * Runs the self-test's stages in order and turns whatever happens into a result, an output line
 * and an exit status. `runFromStandardInput` goes through `readAndRun`, which obtains the input
 * and services and passes them to `run`; that calls `runStages` and then invalidates the services.
 * The stages fill one result step by step, so after a failure its stage and flags show how far the
 * run came, and `currentFailure` supplies the reason.
 */
#include "shell/qualification/MacQualificationProbe.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace Vantrel {

namespace {

using Architecture::Task;
using Code = MacQualificationFailure::Code;
using Stage = MacQualificationResult::Stage;

/// The failure to record for the error being handled.
MacQualificationFailure currentFailure()
{
    // This must run inside a catch block, where `std::current_exception` is set. Cancellation is
    // tested first, so an error that is merely its consequence, such as an aborted transfer, is
    // recorded as `cancelled`.
    if (Architecture::isCurrentTaskCancelled()) {
        return MacQualificationFailure(Code::cancelled);
    }
    return MacQualificationFailure::classify(std::current_exception());
}

Task<std::string> readInput(int descriptor, double timeout, std::size_t maximumBytes)
{
    // The blocking read is wrapped in a coroutine so that it can be spawned as a task of its own.
    co_return MacQualificationStandardInput::read(descriptor, timeout, maximumBytes);
}

/// The stages; a failure leaves the stage and flags as they were reached.
Task<void> runStages(const MacQualificationInput& input, MacQualificationServices& services,
                     MacQualificationResult& result)
{
    Architecture::checkCancellation();

    // The stage is set before the call and the flag after it: if the round trip throws, the result
    // says `keychain` with `keychainVerified` false.
    result.stage = Stage::keychain;
    services.verifyKeychain();
    result.keychainVerified = true;
    Architecture::checkCancellation();

    result.stage = Stage::profile;
    const boost::uuids::uuid userID = co_await services.fetchCurrentUserID();
    if (userID != input.expectedUserID()) {
        throw MacQualificationFailure(Code::identityMismatch);
    }
    result.identityVerified = true;
    Architecture::checkCancellation();

    result.stage = Stage::catalog;
    const std::int64_t count = co_await services.fetchMovieCount();
    // Checking before the count is judged lets a cancellation win over `catalogShape`.
    Architecture::checkCancellation();
    // Counts of 0 and 1 pass, so an empty catalog is no failure; 2 shows that the page of one item
    // was not respected.
    if (count > 1) {
        throw MacQualificationFailure(Code::catalogShape);
    }

    // Nothing after this point checks for cancellation or calls a service, so success and the
    // `complete` stage are set together.
    result.success = true;
    result.stage = Stage::complete;
    result.movieCount = count;
}

} // namespace

bool MacQualificationProbe::isRequested(int argc, const char* const* argv)
{
    for (int index = 1; index < argc; ++index) {
        // A null entry is skipped because a `std::string_view` must not be built from a null
        // pointer.
        if (argv[index] && std::string_view(argv[index]) == argument) {
            return true;
        }
    }
    return false;
}

Task<MacQualificationResult> MacQualificationProbe::run(MacQualificationInput input, MacQualificationServices services)
{
    MacQualificationResult result;
    result.endpoint = input.endpoint();
    try {
        co_await runStages(input, services, result);
    } catch (...) {
        result.record(currentFailure());
    }
    // Placed after the catch so that success and failure both reach it. An empty function is
    // skipped, since calling it would throw out of `run`.
    if (services.invalidate) {
        services.invalidate();
    }
    co_return result;
}

namespace {

/// Reads, decodes, builds the services and runs the stages.
Task<MacQualificationResult> readAndRun(MacQualificationProbe::StandardInputRun parameters)
{
    MacQualificationResult result;
    // Both are optionals because they are filled inside the try block but used after it.
    std::optional<MacQualificationInput> input;
    std::optional<MacQualificationServices> services;
    try {
        // Tested before the read, so a run that was not asked for never waits on the descriptor.
        if (!parameters.qualificationRequested) {
            throw MacQualificationFailure(Code::invalidInput);
        }
        // The reader blocks in short waits: it runs on the pool, never on the main executor.
        const std::string data =
            co_await Architecture::spawnDetached(
                readInput(parameters.descriptor, parameters.timeout, parameters.maximumBytes), nullptr,
                Architecture::TaskPriority::utility)
                .value();
        input.emplace(MacQualificationInput::decode(data));
        result.endpoint = input->endpoint();
        Architecture::checkCancellation();
        // Without this test an empty builder would throw `std::bad_function_call` instead of a
        // failure with a code of its own.
        if (!parameters.makeServices) {
            throw MacQualificationFailure(Code::invalidInput);
        }
        services.emplace(parameters.makeServices(*input));
    } catch (...) {
        result.record(currentFailure());
        co_return result;
    }
    // This stands outside the try block because `run` records the failures of its stages itself,
    // in a new result that sets the endpoint again.
    co_return co_await MacQualificationProbe::run(std::move(*input), std::move(*services));
}

} // namespace

Task<MacQualificationResult> MacQualificationProbe::runFromStandardInput(StandardInputRun parameters)
{
    // Taken out first, because `parameters` is moved into `readAndRun` on the next line.
    std::function<void()> retireTestHost = std::move(parameters.retireTestHost);
    MacQualificationResult result = co_await readAndRun(std::move(parameters));
    // The process ends right after the result is written, without its termination handling:
    // what the test host leaves behind goes now or never.
    if (retireTestHost) {
        retireTestHost();
    }
    co_return result;
}

void MacQualificationProbe::writeResult(const MacQualificationResult& result, int descriptor)
{
    const std::string line = result.encodedSummary();
    ssize_t written = 0;
    // A write interrupted by a signal before any byte went out is repeated; any other outcome ends
    // the loop.
    do {
        written = ::write(descriptor, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
}

int MacQualificationProbe::exitStatus(const MacQualificationResult& result) noexcept
{
    return result.success ? 0 : 1;
}

} // namespace Vantrel
