#pragma once

// The fonts the desktop tests draw with: exactly those scripts/bootstrap installs, whatever else
// the machine or the user has. A fontconfig configuration of the process's own offers them, with
// the rendering settings a bootstrap machine's fontconfig gives them; nothing of the machine's
// configuration (its conf.d, the user's configuration and font folders) is read.

namespace QuickTest {

/// Writes that configuration into a folder of this process's own (removed when the process ends)
/// and points FONTCONFIG_FILE at it, so the application and every child process started after
/// this call use it. A font that is missing fails this process's run of its tests (in gtest's
/// global set-up), naming its package. Call before the QGuiApplication exists.
void pinFonts();

} // namespace QuickTest
