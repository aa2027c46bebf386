// The process entry of the desktop client.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/APIConfiguration.h"
#include "desktop/app/MacApplicationEntry.h"
#include "shell/qualification/MacQualificationLiveServices.h"
#include "shell/qualification/MacQualificationProbe.h"
#include "shell/services/MacApplicationServices.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using Architecture::Task;
using namespace Vantrel;

Task<void> runSelfTest(Architecture::RunLoop& loop, MacQualificationResult& result)
{
    MacQualificationProbe::StandardInputRun parameters;
    parameters.qualificationRequested = true;
    parameters.makeServices = [](const MacQualificationInput& input) {
        return MacQualificationLiveServices::make(input, true);
    };
    result = co_await MacQualificationProbe::runFromStandardInput(std::move(parameters));
    loop.stop();
}

/// The self-test mode: the main executor is a run loop driven by this thread, the process is a
/// test host (testing services of the production configuration: a throw-away defaults suite and
/// tokens in memory), and no window or Qt application object is ever made. The test host's
/// services are retired before the result is written, so their defaults suite does not outlive
/// the run; then the process ends at once, without the application's termination handling.
[[noreturn]] void runQualification()
{
    Architecture::RunLoop loop;
    Architecture::setMainExecutor(&loop);
    MacApplicationServices testHost = MacApplicationServices::testing(APIConfiguration::production());

    MacQualificationResult result;
    Architecture::spawnDetached(runSelfTest(loop, result), &loop);
    loop.run();

    testHost.retire();
    MacQualificationProbe::writeResult(result, STDOUT_FILENO);
    std::_Exit(MacQualificationProbe::exitStatus(result));
}

} // namespace

int main(int argc, char** argv)
{
    if (MacQualificationProbe::isRequested(argc, argv)) {
        runQualification();
    }
    return Vantrel::Desktop::runWindowedApplication(argc, argv);
}
