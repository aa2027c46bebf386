/*
 * Sorts screen model actions and passes them to the reporter. An observation is first checked for
 * being an empty live TV report, then its origin and name decide the prefix, and the screen
 * decides which reporter call receives it. Names are compared in lower case, but the reporter gets
 * the original spelling.
 */
#include "client/telemetry/SessionTelemetryActionObserver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace Vantrel {

namespace {

std::string asciiLowercased(std::string_view text)
{
    std::string result(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // non-ASCII char can have.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isBlank(const std::optional<std::string>& text)
{
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A live TV list reports its rows appearing; one that names no row tells nothing.
bool isEmptyLiveTVVisibilityObservation(const Architecture::ViewModelActionObservation& observation)
{
    if (observation.viewModelName() != "LiveTVViewModel" || !isBlank(observation.target())) {
        return false;
    }
    const std::string name = asciiLowercased(observation.actionName());
    return name == "countryappeared" || name == "countrycategoryappeared" ||
           name == "countrycategorychannelappeared";
}

} // namespace

bool SessionTelemetryActionObserver::isAutomaticAction(std::string_view actionName)
{
    static constexpr std::array<std::string_view, 7> automatic = {
        "load", "appear", "disappear", "appbecameactive", "dismisstoast", "loadshutdownstatus", "clearselectederror"};
    const std::string name = asciiLowercased(actionName);
    // "load" must match whole, so "loadMore" is not automatic, while "loadNextPage" matches by its
    // start.
    return std::find(automatic.begin(), automatic.end(), name) != automatic.end() || name.starts_with("loadnext") ||
           name.ends_with("appeared");
}

void SessionTelemetryActionObserver::submit(const Architecture::ViewModelActionObservation& observation)
{
    if (isEmptyLiveTVVisibilityObservation(observation)) {
        return;
    }
    // Origin is tested first: the name matters only for submitted actions.
    const bool automatic = observation.origin() != Architecture::TelemetryActionOrigin::submitted ||
                           isAutomaticAction(observation.actionName());
    std::string name = automatic ? "system_" + observation.actionName() : observation.actionName();
    // Tests the unprefixed action name, because by now `name` reads "system_disappear" for that
    // action.
    if (observation.viewModelName() == "AuthViewModel" && asciiLowercased(observation.actionName()) != "disappear") {
        reporter_->submitPendingIdentityAction(std::move(name), observation.viewModelName(), observation.target());
    } else {
        reporter_->submitAction(std::move(name), observation.viewModelName(), observation.target());
    }
}

} // namespace Vantrel
