#pragma once

class QQmlEngine;

namespace Vantrel::Desktop {

/// The Qt Quick Controls style of the application: the Basic style with labels, tooltips, menu
/// entries and titles that draw every text plain (src/desktop/style). Selected before any QML
/// that imports QtQuick.Controls is loaded, whatever the environment asks for: another style's
/// controls would draw a title from the server as rich text.
inline constexpr char applicationControlsStyle[] = "Vantrel.Style";

/// Selects `applicationControlsStyle`, turns off the shortcut letters Qt would take from an
/// "&" in a control's text (the texts show as written and give no shortcut), and has the
/// Controls' sliders answer assistive technology in their own terms (`installSliderAccessibility`).
void selectApplicationControlsStyle();

/// Gives `engine` network access managers that answer every request at once with an error and
/// open no connection. The views' pictures come through the artwork image provider; anything
/// the engine would load from the network by itself (a picture a text names, a source bound to
/// an address) goes nowhere and tells no one that the page was shown. The factory is shared by
/// every engine and lives as long as the process.
void refuseNetworkAccess(QQmlEngine& engine);

} // namespace Vantrel::Desktop
