#pragma once

#include "client/playback/MacPlaybackRequest.h"
#include "desktop/screens/DetailPageSheets.h"
#include "desktop/views/TrailerPreviewScreen.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QUrl>

#include <functional>
#include <vector>

namespace Vantrel::Desktop {

/// What a title page's adapter (movie, show) is given by its route: its two ways out (routes
/// to open in the window, playback requests with their up-next list), the download control's
/// page for its slots and the download selection sheet's page. Empty parts are left out: no
/// control in the slots, and a presentation without a sheet is dismissed at once.
struct DetailPageInputs {
    using PlayHandler = std::function<void(const MacPlaybackRequest&, const std::vector<MacPlaybackRequest>& upNext)>;

    std::function<void(const MacContentRoute&)> onNavigate;
    PlayHandler onPlay;
    DownloadSheetPage downloadSheet;
    QUrl downloadControl;
    /// The hero's trailer preview (none without a model factory).
    TrailerPreviewInputs trailerPreview;
};

} // namespace Vantrel::Desktop
