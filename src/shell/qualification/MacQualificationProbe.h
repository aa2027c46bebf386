#pragma once

#include "architecture/runtime/Task.h"
#include "shell/qualification/MacQualificationInput.h"
#include "shell/qualification/MacQualificationResult.h"
#include "shell/qualification/MacQualificationServices.h"
#include "shell/qualification/MacQualificationStandardInput.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace Vantrel {

/// The headless self-test: given "--macos-qualification", the process reads one JSON document
/// on standard input ({"accessToken", "expectedUserID", "endpoint"}), checks the keychain, the
/// token's user and the catalog, writes one JSON line on standard output and exits with 0 on
/// success, 1 otherwise.
namespace MacQualificationProbe {

inline constexpr std::string_view argument = "--macos-qualification";

/// True when one argument (not the program name) is exactly "--macos-qualification".
bool isRequested(int argc, const char* const* argv);

/// The three stages in order, stopping at the first failure: the keychain round trip, the
/// profile (its identifier must be the expected user's) and the catalog page of one item (more
/// than one item is `catalogShape`). Never throws: every failure is recorded in the result,
/// `cancelled` when the running task is cancelled at that moment. `invalidate` is called
/// before returning, whatever happened. Runs on the main executor.
Architecture::Task<MacQualificationResult> run(MacQualificationInput input, MacQualificationServices services);

/// What a run from standard input needs.
struct StandardInputRun {
    /// Whether the process was started with the self-test argument.
    bool qualificationRequested = false;
    int descriptor = 0;
    double timeout = MacQualificationStandardInput::timeout;
    std::size_t maximumBytes = MacQualificationStandardInput::maximumBytes;
    /// Builds the services for the decoded input (`MacQualificationLiveServices::make`).
    std::function<MacQualificationServices(const MacQualificationInput&)> makeServices;
    /// Retires the test host's services (their defaults suite goes with them); called once,
    /// after the stages and before the result is handed back, however the run ended.
    std::function<void()> retireTestHost;
};

/// The whole self-test up to its result: reads the input on a detached task at utility
/// priority, decodes it, builds the services, runs the stages and retires the test host. A
/// failure before the stages is recorded at stage "input" (with the endpoint once the input is
/// decoded). Never throws. Runs on the main executor.
Architecture::Task<MacQualificationResult> runFromStandardInput(StandardInputRun parameters);

/// Writes the result line in one write; a failure to write is ignored.
void writeResult(const MacQualificationResult& result, int descriptor);

/// 0 for a successful run, 1 otherwise.
int exitStatus(const MacQualificationResult& result) noexcept;

} // namespace MacQualificationProbe

} // namespace Vantrel
