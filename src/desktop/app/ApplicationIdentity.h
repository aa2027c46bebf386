#pragma once

namespace Vantrel::Desktop {

/// The application's reverse-DNS name: the desktop file name the windows report
/// (`QGuiApplication::desktopFileName`), the installed launcher's file name without ".desktop",
/// the icon's name and the AppStream component's id. The install rules (cmake/VantrelInstall.cmake)
/// read it from this line, so the desktop finds the launcher and icon of a window by it.
inline constexpr char applicationID[] = "org.vantrel.Vantrel";

} // namespace Vantrel::Desktop
