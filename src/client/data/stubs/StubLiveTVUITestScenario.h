#pragma once

// The live TV the client shows in its UI-test mode: one fixed catalogue and four shared slots
// in an in-memory repository, in three scenarios that differ in the user's part in slot 1 and
// in the favourites. The composition root asks for it before it builds the live-TV repository.

#include "client/config/ProcessEnvironment.h"

#include <memory>
#include <string>

namespace Vantrel {

class StubLiveTVRepository;

/// "controller": slot 1 has 3 viewers and the user controls it; "controller-reorder": 3
/// viewers, the user only watches, and a second favourite (the event channel); "viewer": 2
/// viewers, the user only watches. In every scenario the user is a viewer of slot 1.
enum class LiveTVUITestScenario { controller, controllerReorder, viewer };

namespace LiveTVUITestRepositoryFactory {

/// "VANTREL2_UI_TEST_LIVE_TV_SCENARIO" trimmed of white space and line breaks and in lower
/// case; "controller" when the variable is not set.
std::string normalizedScenario(const EnvironmentLookup& environment);

/// The scenario a normalized text names; any other text, "" included, names "controller".
LiveTVUITestScenario scenarioNamed(const std::string& normalized);

/// A new repository with the fixture of the scenario the environment names, when
/// "VANTREL2_UI_TEST_MODE" is exactly "1"; none otherwise (the client then uses the server).
std::shared_ptr<StubLiveTVRepository> makeRepositoryIfRequested(const EnvironmentLookup& environment);

/// A new repository filled with the scenario's fixture; every other field keeps the stub's
/// initial value (no errors, hooks, delay, reordered favourites or slot events).
std::shared_ptr<StubLiveTVRepository> makeRepository(LiveTVUITestScenario scenario);

} // namespace LiveTVUITestRepositoryFactory

} // namespace Vantrel
