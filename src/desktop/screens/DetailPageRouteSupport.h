#pragma once

// What the title pages' rows of a library window share: the window's feature store while it is
// in use, the models' locale, and the pages' two ways out.

#include "client/playback/MacPlaybackRequest.h"
#include "desktop/screens/DetailPageInputs.h"
#include "shell/model/MacContentRoute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The window's store while it is in use; none once it was invalidated or released.
std::shared_ptr<MacFeatureStore> liveDetailStore(const std::weak_ptr<MacFeatureStore>& features);
/// The configured default locale the detail models are made with; none when it is empty.
std::optional<std::string> detailModelLocale(const MacWindowModel& window);
/// Opens a route in the window, for the library build `generation`, while the store is in use.
std::function<void(const MacContentRoute&)> detailPageNavigation(std::weak_ptr<MacWindowModel> window,
                                                                 std::weak_ptr<MacFeatureStore> features,
                                                                 std::optional<std::uint64_t> generation);
/// Hands a request and its up-next list to the application's playback with the window as
/// origin and the last route of the current destination's path as return route, while the store
/// is in use.
std::function<void(const MacPlaybackRequest&, const std::vector<MacPlaybackRequest>&)> detailPagePlayback(
    std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features);

/// The heroes' trailer previews of a library window: models over the composition's live
/// collaborators, the composition's server, the application's main player; none without a
/// composition.
TrailerPreviewInputs detailTrailerPreviews(const MacWindowModel& window);
/// A title page's inputs in a library window: its two ways out above, the downloads pages'
/// download control and selection sheet, the hero's trailer preview.
DetailPageInputs detailPageInputs(std::weak_ptr<MacWindowModel> window, std::weak_ptr<MacFeatureStore> features,
                                  std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
