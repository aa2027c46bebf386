#pragma once

#include <QtCore/QVariantMap>

namespace Vantrel {
struct MediaRequestAcquisitionPresentation;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The acquisition panel's value (`MacAdminAcquisitionView.presentation`): "stageText";
/// "message", "releaseText", "currentItemText", "attemptText", "retryText" (null when absent);
/// "progress" (a fraction, null when unknown); "showsIndeterminateProgress"; "metrics" (maps of
/// "kind", "label", "completed", "total", "progress"); "downloads" (maps of "id", "title",
/// "stageText", "detailText", "progress", "showsIndeterminateProgress").
QVariantMap adminAcquisitionValue(const MediaRequestAcquisitionPresentation& presentation);

} // namespace Vantrel::Desktop
