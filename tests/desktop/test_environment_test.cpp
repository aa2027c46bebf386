// The harness's environment holds whatever the session around the tests sets: the fonts are
// exactly those scripts/bootstrap installs, and the session's language and locale variables do
// not reach the application. Each case runs again in a process of its own started as from such a
// session (the harness pins a process's environment once, before the application exists).

#include "client/config/DeviceLocale.h"
#include "support/RunCurrentTestAgain.h"
#include "support/ScratchFolder.h"
#include "support/quick/QuickHarness.h"

#include <QtCore/QLocale>
#include <QtGui/QFontDatabase>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TestEnvironmentTests {

namespace fs = std::filesystem;

constexpr const char* sessionRunMarker = "VANTREL_TEST_FROM_SESSION";

bool inSessionRun() { return std::getenv(sessionRunMarker) != nullptr; }

/// Runs the current test again with `session` set, as in a process started from a session
/// rather than by a pinned test process.
void runAgainFromSession(std::vector<std::pair<std::string, std::string>> session)
{
    session.emplace_back(sessionRunMarker, "1");
    session.emplace_back(QuickTest::pinnedEnvironmentMarker, "");
    Vantrel::Testing::runCurrentTestAgain({}, session);
}

TEST(TestEnvironment, OffersExactlyTheBootstrapFontsWhateverTheUserConfigures)
{
    // DejaVu's families, Noto Color Emoji, and Qt's names of the generic families.
    QStringList families = QFontDatabase::families();
    families.sort();
    EXPECT_EQ(families.join(", ").toStdString(), "DejaVu Math TeX Gyre, DejaVu Sans, DejaVu Sans Condensed, DejaVu Sans Mono, "
                                                 "DejaVu Serif, DejaVu Serif Condensed, Monospace, Noto Color Emoji, Sans Serif, Serif");
    if (inSessionRun()) {
        return;
    }
    // A user whose fontconfig configuration adds a folder of fonts and renames what it finds
    // there, with a font in that folder and one in the user's own font folder.
    const Vantrel::Testing::ScratchFolder home;
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (const char* folder : {"added", "data/fonts"}) {
        fs::create_directories(home.path() / folder);
        fs::create_symlink(font, home.path() / folder / "Intruder.ttf");
    }
    const std::string user = home.path().string();
    home.write("config/fontconfig/fonts.conf", "<fontconfig>\n"
                                               "  <dir>" + user + "/added</dir>\n"
                                               "  <match target=\"scan\">\n"
                                               "    <test name=\"file\" compare=\"contains\"><string>" + user + "</string></test>\n"
                                               "    <edit name=\"family\" mode=\"assign\"><string>Vantrel Intruder</string></edit>\n"
                                               "  </match>\n"
                                               "</fontconfig>\n");
    runAgainFromSession({{"HOME", user},
                         {"XDG_CONFIG_HOME", user + "/config"},
                         {"XDG_DATA_HOME", user + "/data"},
                         {"XDG_CACHE_HOME", user + "/cache"}});
}

TEST(TestEnvironment, LeavesTheSessionsLanguageAndLocaleVariablesOut)
{
    if (!inSessionRun()) {
        // LC_ALL would hide the categories' own variables.
        runAgainFromSession({{"LANGUAGE", "de"}, {"LC_ALL", "de_DE.UTF-8"}});
        runAgainFromSession({{"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8"}});
        return;
    }
    EXPECT_EQ(Vantrel::deviceLocaleIdentifier(), "en") << "the application's language";
    EXPECT_EQ(QLocale::system().name().toStdString(), "C");
    EXPECT_EQ(QLocale::system().dateFormat(QLocale::LongFormat).toStdString(), QLocale::c().dateFormat(QLocale::LongFormat).toStdString())
        << "the dates' locale";
}

} // namespace TestEnvironmentTests
