#pragma once

#include "architecture/runtime/Task.h"

#include <memory>
#include <string>

namespace Vantrel {

class MacWindowModel;

/// Opens a URL another program handed to the application in `window`: dropped while nobody is
/// signed in or the application has no composition (never kept for a later sign-in); a library
/// link (`MacIncomingURLRouting::libraryRoute`) opens at once; otherwise a share link is resolved
/// through the composition's `ShareLinkUseCase` (an id below 1 never reaches the server) and
/// opens the page of the resolution. Opening reveals home, then opens the route, both for the
/// generation the URL arrived in: a resolution that lands after a sign-out (or another sign-in)
/// opens nothing, and a failed one changes nothing. Runs on the main executor.
Architecture::Task<void> openIncomingURL(std::shared_ptr<MacWindowModel> window, std::string url);

} // namespace Vantrel
