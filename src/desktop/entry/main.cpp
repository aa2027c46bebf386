// The process entry of the desktop client.

#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "desktop/app/MacApplicationEntry.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/qualification/MacQualificationLiveServices.h"
#include "shell/qualification/MacQualificationProbe.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <unistd.h>

namespace {

using Architecture::Task;
using namespace Vantrel;

Task<void> runSelfTest(Architecture::RunLoop& loop, std::shared_ptr<MacApplicationModel> application,
                       MacQualificationResult& result)
{
    MacQualificationProbe::StandardInputRun parameters;
    parameters.qualificationRequested = true;
    parameters.makeServices = [](const MacQualificationInput& input) {
        return MacQualificationLiveServices::make(input, true);
    };
    // Deletes the test host's defaults suite: the process exits without retiring anything else.
    parameters.retireTestHost = [application] { application->services().retire(); };
    result = co_await MacQualificationProbe::runFromStandardInput(std::move(parameters));
    loop.stop();
}

/// The self-test mode: the main executor is a run loop driven by this thread, no window or Qt
/// application object is ever made, and the application model is the test host's (testing
/// services of the production configuration: a throw-away defaults suite, tokens in memory).
/// The self-test retires the test host's services before it hands back its result; then the
/// console loggers' waiting lines and then the result line are written and the process ends at
/// once, without the application's termination handling (no static destructor races the pool,
/// timer or GLib threads).
[[noreturn]] void runQualification()
{
    Architecture::RunLoop loop;
    Architecture::setMainExecutor(&loop);
    const std::shared_ptr<MacApplicationModel> application = MacApplicationModel::testing();

    MacQualificationResult result;
    Architecture::spawnDetached(runSelfTest(loop, application, result), &loop);
    loop.run();

    // `std::_Exit` runs no exit handler: lines still waiting in a console logger are written now.
    Architecture::ConsoleLogger::drainBeforeExit();
    MacQualificationProbe::writeResult(result, STDOUT_FILENO);
    std::_Exit(MacQualificationProbe::exitStatus(result));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (MacQualificationProbe::isRequested(argc, argv)) {
            runQualification();
        }
        return Vantrel::Desktop::runWindowedApplication(argc, argv);
    } catch (const std::exception& error) {
        // A start that cannot go on (no home folder for the settings, say) says why and stops.
        std::cerr << "Vantrel cannot start: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
