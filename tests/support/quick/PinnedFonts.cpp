#include "support/quick/PinnedFonts.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace QuickTest {

namespace {

/// The fonts scripts/bootstrap installs, each with its package. DejaVu is the application's font
/// (the extra package holds its oblique, condensed and light faces: italic text draws in the real
/// oblique, not a slanted book face); Noto Color Emoji draws the live-TV countries' flags, in
/// colour. Only these files are offered, even where other packages put more into their folders.
constexpr std::pair<std::string_view, std::string_view> bootstrapFonts[] = {
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Oblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-BoldItalic.ttf"},
    {"fonts-dejavu-extra", "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf"},
    {"fonts-noto-color-emoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
};

/// What Debian's fontconfig configuration (fonts.conf and the conf.d of a bootstrap machine)
/// does to these fonts, in its order, without the rules for fonts not offered: the spellings of
/// the generic families; slight hinting, grey antialiasing and the default LCD filter (what Qt
/// reads of a match); the emoji font's bitmap scaling; emoji and math as generic families by
/// language; DejaVu as the font of each generic family and sans-serif as everyone's last;
/// synthetic oblique and bold. The rules of `unhintedFamilies` follow them, out of the
/// distribution's order: no rule that applies to DejaVu reads the hinting they set.
/// `fc-match -v` and `fc-match -s` of the application's families print the same under this as
/// under the machine's configuration. Families the project never asks for (Arial, Courier, …)
/// are not mapped to a generic family of their kind: they fall to sans-serif.
constexpr std::string_view renderingRules = R"(
  <match target="pattern">
    <test qual="any" name="family"><string>mono</string></test>
    <edit name="family" mode="assign" binding="same"><string>monospace</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>sans serif</string></test>
    <edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>sans</string></test>
    <edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit>
  </match>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="scalable" compare="eq"><bool>false</bool></test>
    <test name="hinting" compare="eq"><bool>true</bool></test>
    <edit name="scalingnotneeded" mode="assign">
      <and>
        <less><name>pixelsizefixupfactor</name><double>1.2</double></less>
        <more><name>pixelsizefixupfactor</name><double>0.8</double></more>
      </and>
    </edit>
  </match>
  <match target="font">
    <test name="scalingnotneeded" compare="eq"><bool>true</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign"><double>1.0</double></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <alias binding="same"><family>Noto Color Emoji</family><default><family>emoji</family></default></alias>
  <match>
    <test name="family"><string>emoji</string></test>
    <edit name="lang" mode="prepend"><string>und-zsye</string></edit>
  </match>
  <match>
    <test name="lang"><string>und-zsye</string></test>
    <test qual="all" name="family" compare="not_eq"><string>emoji</string></test>
    <edit name="family" mode="append" binding="strong"><string>emoji</string></edit>
  </match>
  <match>
    <test name="family"><string>math</string></test>
    <edit name="lang" mode="prepend"><string>und-zmth</string></edit>
  </match>
  <match>
    <test name="lang"><string>und-zmth</string></test>
    <test qual="all" name="family" compare="not_eq"><string>math</string></test>
    <edit name="family" mode="append" binding="strong"><string>math</string></edit>
  </match>
  <alias><family>DejaVu Serif</family><default><family>serif</family></default></alias>
  <alias><family>DejaVu Sans</family><default><family>sans-serif</family></default></alias>
  <alias><family>DejaVu Sans Mono</family><default><family>monospace</family></default></alias>
  <match target="pattern">
    <test qual="any" name="spacing" compare="eq"><int>100</int></test>
    <edit name="family" mode="prepend"><string>monospace</string></edit>
  </match>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <match>
    <test name="lang"><string>und-zsye</string></test>
    <test qual="all" name="color" compare="not_eq"><bool>true</bool></test>
    <test qual="all" name="color" compare="not_eq"><bool>false</bool></test>
    <edit name="color" mode="append"><bool>true</bool></edit>
  </match>
  <alias binding="same"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
)";

/// Drawn without hinting below 7.5 pixels (8 ppem), where their hints are wrong.
constexpr std::string_view unhintedFamilies[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};

std::string xmlText(std::string_view text)
{
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

/// The configuration: the bootstrap fonts' folders with every other file in them refused, a
/// cache in `folder`, no include and no user folder, then the rendering rules.
std::string configuration(const std::filesystem::path& folder)
{
    std::set<std::string> fontFolders;
    std::string accepted;
    for (const auto& [package, file] : bootstrapFonts) {
        fontFolders.insert(std::filesystem::path(file).parent_path().string());
        accepted += "      <glob>" + xmlText(file) + "</glob>\n";
    }
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const std::string& fontFolder : fontFolders) {
        text += "  <dir>" + xmlText(fontFolder) + "</dir>\n";
    }
    text += "  <cachedir>" + xmlText((folder / "cache").string()) + "</cachedir>\n";
    text += "  <selectfont>\n    <acceptfont>\n" + accepted + "    </acceptfont>\n";
    text += "    <rejectfont><glob>*</glob></rejectfont>\n  </selectfont>\n";
    text += renderingRules;
    for (const std::string_view family : unhintedFamilies) {
        text += "  <match target=\"font\">\n    <test name=\"family\"><string>" + std::string(family) + "</string></test>\n";
        text += "    <test compare=\"less\" name=\"pixelsize\"><double>7.5</double></test>\n";
        text += "    <edit name=\"hinting\"><bool>false</bool></edit>\n  </match>\n";
    }
    text += "</fontconfig>\n";
    return text;
}

constexpr std::string_view folderPrefix = "vantrel-fonts-";

/// Removes the folders of processes that ended without removing theirs (a test may kill the
/// child it started): those of this user whose process is gone.
void removeAbandonedFolders(const std::filesystem::path& temporary)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        const std::string name = entry.path().filename().string();
        struct stat status {};
        if (!name.starts_with(folderPrefix) || ::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::getuid()) {
            continue;
        }
        const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + folderPrefix.size()));
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

/// A folder of this process's own under the temporary folder, named after the process, removed
/// at the end of the process that made it (not by a forked child that ends without starting
/// another program) or, when the process was killed, by a later one.
class ConfigurationFolder {
public:
    ConfigurationFolder()
    {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        removeAbandonedFolders(temporary);
        std::string pattern = (temporary / (std::string(folderPrefix) + std::to_string(owner_) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~ConfigurationFolder()
    {
        if (!path_.empty() && ::getpid() == owner_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ConfigurationFolder(const ConfigurationFolder&) = delete;
    ConfigurationFolder& operator=(const ConfigurationFolder&) = delete;

    /// Empty when no folder could be made.
    const std::filesystem::path& path() const { return path_; }

private:
    pid_t owner_ = ::getpid();
    std::filesystem::path path_;
};

/// Fails the process's run of its tests as they start. Not fatally: after a fatal failure there,
/// gtest reports every test as skipped, which ctest counts as no failure.
class FontsMissing : public testing::Environment {
public:
    explicit FontsMissing(std::string why) : why_(std::move(why)) {}
    void SetUp() override { ADD_FAILURE() << why_; }

private:
    std::string why_;
};

} // namespace

void pinFonts()
{
    // fontconfig would put this root before every path, and take the default language of its
    // fallback order from FC_LANG before the locale.
    ::unsetenv("FONTCONFIG_SYSROOT");
    ::unsetenv("FC_LANG");
    std::string missing;
    for (const auto& [package, file] : bootstrapFonts) {
        if (::access(std::string(file).c_str(), R_OK) != 0) {
            missing += "\n  " + std::string(file) + " (package " + std::string(package) + ")";
        }
    }
    if (!missing.empty()) {
        testing::AddGlobalTestEnvironment(new FontsMissing(
            "the desktop tests draw text in the fonts scripts/bootstrap installs, and these are missing:" + missing));
    }
    static const ConfigurationFolder folder;
    const std::filesystem::path file = folder.path() / "fonts.conf";
    std::ofstream out;
    if (!folder.path().empty()) {
        out.open(file);
        out << configuration(folder.path());
        out.close();
    }
    if (folder.path().empty() || !out) {
        testing::AddGlobalTestEnvironment(new FontsMissing("the font configuration could not be written to " + file.string()));
        return;
    }
    ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

} // namespace QuickTest
