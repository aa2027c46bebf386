#include "client/playback/MacPlaybackTrackTitle.h"

#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Vantrel {

namespace {

bool isBlankTrackText(const std::optional<std::string>& text)
{
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string playbackTrackTitle(const std::optional<std::string>& title, const std::optional<std::string>& language,
                               std::size_t position, std::string_view localeIdentifier)
{
    if (!isBlankTrackText(title)) {
        return *title;
    }
    if (!isBlankTrackText(language) && *language != "und") {
        const std::string display = localeIdentifier.empty() ? deviceLocaleIdentifier() : std::string(localeIdentifier);
        UErrorCode trackStatus = U_ZERO_ERROR;
        UErrorCode displayStatus = U_ZERO_ERROR;
        const icu::Locale track = icu::Locale::forLanguageTag(*language, trackStatus);
        const icu::Locale shownIn = icu::Locale::forLanguageTag(display, displayStatus);
        icu::UnicodeString name;
        if (U_SUCCESS(trackStatus)) {
            track.getDisplayLanguage(U_SUCCESS(displayStatus) ? shownIn : icu::Locale::getRoot(), name);
        }
        std::string text;
        name.toUTF8String(text);
        // ICU hands an unknown code back unchanged; that is no name.
        if (!text.empty() && text != track.getLanguage()) {
            return text;
        }
    }
    return LocalizedText::formatted("Track %@", {std::to_string(position + 1)});
}

} // namespace Vantrel
