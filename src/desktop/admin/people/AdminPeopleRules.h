#pragma once

// The people and system pages' decisions as plain values, without Qt: a person's row on the
// people list, the texts of a person's collection rows (episode context, device symbol, runtime,
// progress time), the person's counters, the server name of the system page and the message
// lines of the person's three confirmations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork {
class URL;
} // namespace VantrelNetwork

namespace Vantrel::Desktop::AdminPeopleRules {

/// A person's row on the people list: the display name (else the e-mail) over the e-mail, the
/// key badge symbol and the "Admin" badge for an administrator, "person" and no badge otherwise.
struct PersonRow {
    std::string title;
    std::string subtitle;
    std::string symbol;
    std::optional<std::string> badge;
    friend bool operator==(const PersonRow&, const PersonRow&) = default;
};
PersonRow personRow(const std::string& email, const std::optional<std::string>& displayName, bool isAdmin);

/// "S<season> · E<episode>" when both numbers are known (a season alone is dropped), then the
/// title when it is not empty (as given), joined by " · "; empty when neither is there.
std::string episodeContext(const std::optional<std::string>& title, std::optional<std::int64_t> season,
                           std::optional<std::int64_t> episode);

/// The symbol of a device or session from its label, lower-cased, first match deciding: "ipad";
/// "iphone" for "iphone" or "ios"; "appletv" for "apple tv" or "tvos"; "desktopcomputer" for
/// "mac" and for this client's own labels ("… · Linux …", "PC"); else "display".
std::string deviceSymbol(const std::optional<std::string>& label);

/// A playback position as hours (unpadded), minutes and seconds: 3725 → "1:02:05", 0 →
/// "0:00:00". A negative position reads as 0.
std::string progressTime(std::int64_t seconds);

/// "<minutes> min" (no conversion to hours), "Not recorded" when absent.
std::string runtimeText(std::optional<std::int64_t> minutes);

/// The value of the system page's "Server" row: the address's host, or the whole address when
/// it has no host.
std::string serverName(const VantrelNetwork::URL& baseURL);

/// A person's counter or token count: the count with the locale's grouping (made by `grouped`),
/// or "Not recorded" when absent.
template <typename Grouped>
std::string counterText(std::optional<std::int64_t> count, Grouped&& grouped)
{
    return count ? std::string(grouped(*count)) : std::string("Not recorded");
}

/// The three confirmations of the person's security section.
enum class Confirmation { adminAccess, deletion, passwordReset };
/// Their message lines in order: the person's e-mail (an empty line before the detail is
/// loaded), then the confirmation's own line, if it has one.
std::vector<std::string> confirmationLines(Confirmation confirmation, const std::optional<std::string>& email);

} // namespace Vantrel::Desktop::AdminPeopleRules
