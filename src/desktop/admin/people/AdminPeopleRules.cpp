/*
 * Turns plain values about people, devices and the server into the text and symbol names that the
 * admin pages show. The functions share no state and call each other only for label matching, so
 * they can be used in any order. Absent input is answered with a fallback text, symbol or empty
 * string.
 */
#include "desktop/admin/people/AdminPeopleRules.h"

#include "network/core/URL.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Vantrel::Desktop::AdminPeopleRules {

PersonRow personRow(const std::string& email, const std::optional<std::string>& displayName, bool isAdmin)
{
    return PersonRow{displayName.value_or(email), email, isAdmin ? "person.badge.key" : "person",
                     isAdmin ? std::optional<std::string>("Admin") : std::nullopt};
}

std::string episodeContext(const std::optional<std::string>& title, std::optional<std::int64_t> season,
                           std::optional<std::int64_t> episode)
{
    std::vector<std::string> parts;
    // Season 2, episode 5 and title "Pilot" give "S2 · E5 · Pilot"; season 2 without an episode
    // gives just "Pilot".
    if (season && episode) {
        parts.push_back("S" + std::to_string(*season) + " \u00b7 E" + std::to_string(*episode));
    }
    if (title && !title->empty()) {
        parts.push_back(*title);
    }
    std::string joined;
    for (const std::string& part : parts) {
        // No part is ever empty, so an empty `joined` reliably marks the first one, which takes no
        // separator.
        joined += joined.empty() ? part : " \u00b7 " + part;
    }
    return joined;
}

namespace {

bool peopleLabelContains(std::string_view label, std::string_view part)
{
    return label.find(part) != std::string_view::npos;
}

} // namespace

std::string deviceSymbol(const std::optional<std::string>& label)
{
    std::string lower = label.value_or(std::string());
    // `std::tolower` is undefined for negative values, hence the `unsigned char` parameter for the
    // bytes of non-ASCII characters.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The order matters: a label naming both "iPad" and "iOS" must be caught here, before the
    // "ios" test below.
    if (peopleLabelContains(lower, "ipad")) {
        return "ipad";
    }
    if (peopleLabelContains(lower, "iphone") || peopleLabelContains(lower, "ios")) {
        return "iphone";
    }
    if (peopleLabelContains(lower, "apple tv") || peopleLabelContains(lower, "tvos")) {
        return "appletv";
    }
    // This client labels itself "<model or PC> · Linux <version>".
    if (peopleLabelContains(lower, "mac") || peopleLabelContains(lower, "\u00b7 linux") || lower == "pc" ||
        lower.starts_with("pc ")) {
        return "desktopcomputer";
    }
    return "display";
}

std::string progressTime(std::int64_t seconds)
{
    const std::int64_t total = std::max<std::int64_t>(seconds, 0);
    char text[32];
    // 7384 gives 7384 / 3600 = 2, 123 % 60 = 3 and 7384 % 60 = 4, so "2:03:04". The largest 64-bit
    // input needs 23 bytes with the terminator.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    return text;
}

std::string runtimeText(std::optional<std::int64_t> minutes)
{
    return minutes ? std::to_string(*minutes) + " min" : std::string("Not recorded");
}

std::string serverName(const VantrelNetwork::URL& baseURL)
{
    const std::optional<std::string> host = baseURL.host();
    return host && !host->empty() ? *host : baseURL.absoluteString();
}

std::vector<std::string> confirmationLines(Confirmation confirmation, const std::optional<std::string>& email)
{
    // The e-mail line is added even when empty, so the confirmation's own text stays at index 1.
    std::vector<std::string> lines{email.value_or(std::string())};
    switch (confirmation) {
    case Confirmation::adminAccess:
        lines.emplace_back("This changes permission to manage Vantrel.");
        break;
    case Confirmation::deletion:
        lines.emplace_back("This permanently deletes the user account and all active sessions.");
        break;
    case Confirmation::passwordReset:
        break;
    }
    return lines;
}

} // namespace Vantrel::Desktop::AdminPeopleRules
