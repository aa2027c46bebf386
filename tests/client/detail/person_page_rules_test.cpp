// The person page's decisions: one card per title out of a person's credits, the cards' dates,
// the "Person Info" facts and links; and the movie-database pages' request box.

#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/MacPersonCreditGroup.h"
#include "client/presentation/detail/MacPersonInfoPresenter.h"
#include "client/presentation/detail/MediaRequestButtonRules.h"

#include "client/config/DeploymentHosts.h"
#include "client/domain/entities/movie/PersonDetail.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel {
namespace PersonPageRulesTests {

using Media = PersonCreditMediaType;

// One fixed id stands both for a credit's library resource and, in the request box test, for a
// request's id. It is parsed during static initialization, before any test runs, so malformed text
// here would throw before the first test starts.
const boost::uuids::uuid libraryTitle = boost::uuids::string_generator()("0000000B-0000-0000-0000-00000000000C");

// Builds a credit with just the fields that grouping and cards look at. The title comes from the
// number alone, so a movie and a show that both carry 603 are both called "Title 603" and have to
// be told apart by their media type. The library flag and the library id are separate arguments so
// that a credit can be marked available without having an id.
PersonCreditReference credit(std::string id, Media media, std::int64_t tmdbID, std::optional<std::string> role = std::nullopt,
                             std::optional<std::string> overview = std::nullopt, bool inLibrary = false,
                             std::optional<boost::uuids::uuid> resource = std::nullopt)
{
    // The constructor is positional and its order differs from this helper's: the resource comes
    // before the library flag, and the overview before the role. Overview and role are both
    // optional strings, so swapping them would still compile.
    return PersonCreditReference(std::move(id), media, tmdbID, resource, inLibrary, "Title " + std::to_string(tmdbID),
                                 std::nullopt, std::move(overview), std::move(role), std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt);
}

// Flattens each group to "id=number of credits", so that one vector comparison checks the keys,
// the sizes and the order together. Two credits of movie 603 become "movie:603=2".
std::vector<std::string> groupIDs(const std::vector<MacPersonCreditGroup>& groups)
{
    std::vector<std::string> ids;
    for (const MacPersonCreditGroup& group : groups) {
        ids.push_back(group.id + "=" + std::to_string(group.entries.size()));
    }
    return ids;
}

TEST(MacPersonCreditGroup, OneGroupPerTitleInOrderOfFirstCredit)
{
    // The key is the media type plus the numeric id when that is positive, otherwise plus the
    // credit's own id; 0 and -4 both count as no id. A group keeps the place of its first credit:
    // shows 1, 2, 1 give show 1 with two credits and then show 2 with one, although the last
    // credit came after show 2.
    const struct {
        const char* name;
        std::vector<PersonCreditReference> credits;
        std::vector<std::string> groups;
    } cases[] = {
        {"actor and producer of one movie",
         {credit("c1", Media::movie, 603, "Neo"), credit("c2", Media::movie, 603, "Producer")},
         {"movie:603=2"}},
        {"a movie and a show with one id",
         {credit("c1", Media::movie, 603), credit("c2", Media::show, 603)},
         {"movie:603=1", "show:603=1"}},
        {"no movie-database id: by the credit's own id",
         {credit("a", Media::movie, 0), credit("b", Media::movie, -4), credit("a", Media::movie, 0)},
         {"movie:a=2", "movie:b=1"}},
        {"later credits join the first one's place",
         {credit("c1", Media::show, 1), credit("c2", Media::show, 2), credit("c3", Media::show, 1)},
         {"show:1=2", "show:2=1"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupIDs(MacPersonCreditGroup::grouped(c.credits)), c.groups) << c.name;
    }
}

TEST(MacPersonCreditGroup, TheCardShowsTheTitleTheLibraryCanOpenWithEveryRoleOnce)
{
    // The credit with a library id is deliberately second, so choosing the first credit as
    // representative would fail here. The others bring padding, blank text, a different letter
    // case and a plain repeat.
    const auto groups = MacPersonCreditGroup::grouped({
        credit("remote", Media::movie, 603, "Neo", "A hacker."),
        credit("local", Media::movie, 603, " Producer ", "A hacker.", true, libraryTitle),
        credit("blank", Media::movie, 603, "  ", "\n"),
        credit("again", Media::movie, 603, "neo", "Red pill.\n"),
        credit("repeat", Media::movie, 603, "Neo"),
    });
    // Stops the test here on a wrong count, because the checks below index the first group.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].representative().id, "local");
    // Roles are trimmed, blank ones dropped and exact repeats removed in order of appearance. The
    // comparison respects case, so "neo" stays beside "Neo", while the fifth credit's "Neo" adds
    // nothing.
    EXPECT_EQ(groups[0].roles(), (std::vector<std::string>{"Neo", "Producer", "neo"}));
    // Overviews follow the same path: the second "A hacker." is a repeat, the lone newline is
    // blank, "Red pill." loses its line break, and the credit without an overview is skipped.
    EXPECT_EQ(groups[0].overviews(), (std::vector<std::string>{"A hacker.", "Red pill."}));

    const MacPersonCreditCard card = MacPersonCreditCard::make(groups[0], "en_US");
    EXPECT_EQ(card.creditID, "local");
    // The roles are joined with a middle dot between spaces; the overviews below are joined with
    // an empty line, so they read as paragraphs.
    EXPECT_EQ(card.rolesLine, "Neo \u00B7 Producer \u00B7 neo");
    EXPECT_EQ(card.overview, "A hacker.\n\nRed pill.");
    EXPECT_TRUE(card.isAvailableInLibrary);
    EXPECT_TRUE(card.isSelectable);

    // Without a library entry the first credit stands for the title.
    const auto remote = MacPersonCreditGroup::grouped({credit("first", Media::show, 7), credit("second", Media::show, 7)});
    EXPECT_EQ(remote[0].representative().id, "first");
    // With no role or overview in the group, the card's texts are absent rather than empty
    // strings.
    const MacPersonCreditCard bare = MacPersonCreditCard::make(remote[0], "en_US");
    EXPECT_EQ(bare.rolesLine, std::nullopt);
    EXPECT_EQ(bare.overview, std::nullopt);
}

TEST(MacPersonCreditGroup, ACardOpensOnlyWhatCanBeOpened)
{
    // The two flags are independent. The badge follows the credit's library flag, while the card
    // is selectable when there is a library id or a positive movie-database id. The last row
    // therefore has a badge but cannot be opened: it is marked available, has no library id, and
    // its -1 is not a usable number.
    const struct {
        const char* name;
        PersonCreditReference credit;
        bool badge;
        bool selectable;
    } cases[] = {
        {"in the library with its id", credit("a", Media::movie, 0, {}, {}, true, libraryTitle), true, true},
        {"the movie database's page", credit("b", Media::movie, 603), false, true},
        {"marked available without a library id: the movie database's page",
         credit("c", Media::movie, 603, {}, {}, true), true, true},
        {"neither: a page that cannot load", credit("d", Media::movie, 0), false, false},
        {"marked available, no ids at all", credit("e", Media::show, -1, {}, {}, true), true, false},
    };
    for (const auto& c : cases) {
        const MacPersonCreditCard card = MacPersonCreditCard::make(MacPersonCreditGroup::grouped({c.credit})[0], "en_US");
        EXPECT_EQ(card.isAvailableInLibrary, c.badge) << c.name;
        EXPECT_EQ(card.isSelectable, c.selectable) << c.name;
    }
}

/// Switches ICU's default time zone for a scope.
class PersonPageTimeZone {
public:
    // The current default is copied into the member before the body replaces it. ICU takes
    // ownership of the zone passed to adoptDefault, so it must not be deleted here.
    explicit PersonPageTimeZone(const char* id) : saved_(icu::TimeZone::createDefault())
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }
    // Gives the saved zone back to ICU. It has to be released rather than just passed, or both ICU
    // and the smart pointer would delete it.
    ~PersonPageTimeZone() { icu::TimeZone::adoptDefault(saved_.release()); }

private:
    // Owns the earlier default until the scope ends. Being a unique_ptr, it also makes the guard
    // non-copyable, so the zone is restored once.
    std::unique_ptr<icu::TimeZone> saved_;
};

TEST(PersonPageDates, ADayIsWrittenInTheLocaleAndAnythingElseAsItCame)
{
    // The release column uses the short month, the calendar column the full one; in German both
    // come out the same. Text is trimmed first, and only a zero-padded, existing day is rewritten.
    // "1970-3-5" and "1970-02-30" come back as they are, so 30 February does not roll over into
    // March. Blank text gives no value.
    const struct {
        std::optional<std::string> text;
        const char* locale;
        std::optional<std::string> release;
        std::optional<std::string> calendar;
    } cases[] = {
        {"1970-03-05", "en_US", "Mar 5, 1970", "March 5, 1970"},
        {" 1970-03-05\n", "en-US", "Mar 5, 1970", "March 5, 1970"},
        {"1970-03-05", "de_DE", "5. M\u00E4rz 1970", "5. M\u00E4rz 1970"},
        {"1970-3-5", "en_US", "1970-3-5", "1970-3-5"},
        {" 1970 ", "en_US", "1970", "1970"},
        {"1970-03", "en_US", "1970-03", "1970-03"},
        {"soon", "en_US", "soon", "soon"},
        {"1970-02-30", "en_US", "1970-02-30", "1970-02-30"},
        {" \n", "en_US", std::nullopt, std::nullopt},
        {std::nullopt, "en_US", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacPersonCreditGroup::localizedReleaseDate(c.text, c.locale), c.release) << c.text.value_or("(none)");
        EXPECT_EQ(MacPersonInfoPresenter::formattedCalendarDate(c.text, c.locale), c.calendar)
            << c.text.value_or("(none)");
    }
    // The first of a month stays the first on either side of the date line.
    for (const char* zone : {"Pacific/Kiritimati", "America/Adak"}) {
        // The guard needs a name: an unnamed temporary would restore the old zone at the end of
        // its own statement, before the checks run.
        const PersonPageTimeZone pinned(zone);
        EXPECT_EQ(MacPersonCreditGroup::localizedReleaseDate("1970-03-01", "en_US"), "Mar 1, 1970") << zone;
        EXPECT_EQ(MacPersonInfoPresenter::formattedCalendarDate("2001-01-01", "en_US"), "January 1, 2001") << zone;
    }
    // Formats are kept between calls, but one written in the process's zone follows a change of
    // that zone: midnight UTC on 1 March 2001 is still February in Adak. Parsing too.
    const std::optional<Architecture::Date> midnight = DetailLocaleText::parsedPOSIXDate("2001-03-01", "yyyy-MM-dd", "UTC");
    ASSERT_TRUE(midnight);
    // UTC comes a second time at the end, so a format kept from the Adak round would be noticed as
    // well as one kept from the first. Adak is ten hours behind UTC on that day.
    for (const auto& [zone, day, parsedHours] : {std::tuple{"UTC", "Mar 1, 2001", 0}, std::tuple{"America/Adak", "Feb 28, 2001", 10},
                                                 std::tuple{"UTC", "Mar 1, 2001", 0}}) {
        const PersonPageTimeZone pinned(zone);
        // No zone is passed, so the text depends on ICU's current default: midnight UTC is 14:00
        // on 28 February in Adak.
        EXPECT_EQ(DetailLocaleText::templatedDate(*midnight, "yMMMd", "en_US"), day) << zone;
        const std::optional<Architecture::Date> local = DetailLocaleText::parsedPOSIXDate("2001-03-01", "yyyy-MM-dd");
        ASSERT_TRUE(local) << zone;
        // Local midnight in Adak is 10:00 UTC, so the instant parsed there lies ten hours after
        // the UTC one; in the UTC rounds the difference is zero.
        EXPECT_EQ(*local - *midnight, std::chrono::hours(parsedHours)) << zone;
    }
}

// A person with nothing but a name and a movie-database id. Tests then assign the fields they
// need, so whatever else appears in the output comes from those assignments.
PersonDetail personOnly(std::string name, std::int64_t tmdbID)
{
    return PersonDetail(std::nullopt, tmdbID, std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt);
}

// Writes each item as "section/item label: value", with the address in angle brackets only when
// there is one. Section and item order is kept, so comparing the lines also checks the order.
std::vector<std::string> itemLines(const std::vector<DetailInfoSection>& sections)
{
    std::vector<std::string> lines;
    for (const DetailInfoSection& section : sections) {
        for (const DetailInfoCardItem& item : section.items) {
            lines.push_back(section.id + "/" + item.id + " " + item.label + ": " + item.value +
                            (item.url ? " <" + item.url->absoluteString() + ">" : ""));
        }
    }
    return lines;
}

// Takes the host from the deployment settings, so the expected links follow the configuration.
// There is no trailing slash; callers add the path.
std::string personSite(DeploymentHosts::Setting setting)
{
    return "https://" + DeploymentHosts::resolve(setting).host;
}

TEST(MacPersonInfoPresenter, FactsAndLinksOfAPerson)
{
    const std::string tmdb = personSite(DeploymentHosts::Setting::movieDatabaseSite) + "/person/";
    const std::string imdb = personSite(DeploymentHosts::Setting::titleDatabaseSite) + "/name/";

    // With no facts to show, the facts section is left out entirely instead of appearing empty.
    const auto bare = MacPersonInfoPresenter::sections(personOnly("Keanu Reeves", 6384), "en_US");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].id, "links");
    EXPECT_EQ(bare[0].style, DetailInfoSection::Style::links);
    EXPECT_EQ(itemLines(bare), (std::vector<std::string>{"links/tmdb TMDB: 6384 <" + tmdb + "6384>"}));

    PersonDetail full = personOnly("Keanu Reeves", 6384);
    // The values below carry stray spaces and line breaks to show that they are trimmed. The blank
    // day of death yields no line, and the four aliases shrink to "A, B".
    full.knownForDepartment = " Acting ";
    full.birthday = "1964-09-02";
    full.deathday = "  ";
    full.placeOfBirth = "Beirut, Lebanon\n";
    full.popularity = 12.34;
    full.aliases = {" A", "", "B", " "};
    // The scheme is accepted in capitals, and the address is shown as written apart from the
    // trimming.
    full.homepage = " HTTPS://example.org/keanu ";
    full.imdbID = "nm0000206";
    full.instagramID = "  keanu ";
    full.twitterID = "@kr";
    full.facebookID = "keanu.reeves";
    // Facts come before links, and the movie-database link closes the list, whatever order the
    // fields were assigned in.
    EXPECT_EQ(itemLines(MacPersonInfoPresenter::sections(full, "en_US")),
              (std::vector<std::string>{
                  "quick-facts/known-for Known for: Acting",
                  "quick-facts/born Born: September 2, 1964",
                  "quick-facts/birth-place Place of Birth: Beirut, Lebanon",
                  "quick-facts/popularity Popularity: 12.3",
                  "quick-facts/aliases Also known as: A, B",
                  "links/homepage Homepage: HTTPS://example.org/keanu <HTTPS://example.org/keanu>",
                  "links/imdb IMDb: nm0000206 <" + imdb + "nm0000206>",
                  "links/instagram Instagram: @keanu <https://www.instagram.com/keanu>",
                  "links/x X: @@kr <https://x.com/@kr>",
                  "links/facebook Facebook: keanu.reeves <https://www.facebook.com/keanu.reeves>",
                  "links/tmdb TMDB: 6384 <" + tmdb + "6384>",
              }));

    // Numbers keep their point in every locale; zero is a popularity too.
    PersonDetail german = personOnly("Lotte", 1);
    german.popularity = 0;
    german.birthday = "1970-03-05";
    EXPECT_EQ(itemLines(MacPersonInfoPresenter::sections(german, "de_DE"))[0], "quick-facts/born Born: 5. M\u00E4rz 1970");
    // A German number format would give "0,0". The line is second because this person has no
    // department, which leaves the birthday first.
    EXPECT_EQ(itemLines(MacPersonInfoPresenter::sections(german, "de_DE"))[1], "quick-facts/popularity Popularity: 0.0");
    EXPECT_EQ(MacPersonInfoPresenter::popularityText(12.34), "12.3");
    // One decimal, rounded, and no thousands separator: 1234.56 becomes 1234.6, not 1,234.6.
    EXPECT_EQ(MacPersonInfoPresenter::popularityText(1234.56), "1234.6");

    // A homepage that is not a web address with a host gives no link; the others stay.
    for (const char* homepage : {"ftp://example.org/keanu", "example.org/keanu", "https://", "mailto:k@example.org"}) {
        PersonDetail person = personOnly("Keanu Reeves", 6384);
        person.homepage = homepage;
        person.facebookID = "keanu";
        EXPECT_EQ(itemLines(MacPersonInfoPresenter::sections(person, "en_US")),
                  (std::vector<std::string>{"links/facebook Facebook: keanu <https://www.facebook.com/keanu>",
                                            "links/tmdb TMDB: 6384 <" + tmdb + "6384>"}))
            << homepage;
    }
}

TEST(MacPersonInfoPresenter, AHandleOnlyEverNamesAProfileOnItsOwnSite)
{
    // Each prefix ends in a slash, so a handle appended to it starts as a path segment and cannot
    // alter the host.
    const std::string prefixes[] = {
        "https://www.instagram.com/", "https://x.com/", "https://www.facebook.com/",
        personSite(DeploymentHosts::Setting::titleDatabaseSite) + "/name/",
        personSite(DeploymentHosts::Setting::movieDatabaseSite) + "/person/",
    };
    for (const std::string& prefix : prefixes) {
        // A handle must remain one path segment. A slash or backslash could add another, "." and
        // ".." are resolved as relative steps, and "?" or "#" would end the path and start a query
        // or fragment. Inner spaces and blank handles are refused too.
        for (const char* handle : {"a/b", "../../login", "..", ".", "a?next=1", "a#top", "a\\b",
                                   "two words", "", "  "}) {
            EXPECT_EQ(MacPersonInfoPresenter::profileLink(prefix, handle), std::nullopt) << prefix << " + " << handle;
        }
    }
    EXPECT_EQ(MacPersonInfoPresenter::profileLink("https://x.com/", " @kr ")->absoluteString(), "https://x.com/@kr");
    // A site given without its path: the handle would continue the authority.
    EXPECT_EQ(MacPersonInfoPresenter::profileLink("https://x.com", "@evil.example"), std::nullopt);
    EXPECT_EQ(MacPersonInfoPresenter::profileLink("https://x.com", ".evil.example"), std::nullopt);
    // Dots inside a handle are fine; it is refused only when "." or ".." is the whole segment.
    EXPECT_EQ(MacPersonInfoPresenter::profileLink("https://www.instagram.com/", "first.last")->absoluteString(),
              "https://www.instagram.com/first.last");

    // Through the presenter: a handle that cannot be a profile gives no link, the others stay.
    PersonDetail person = personOnly("Someone", 5);
    person.instagramID = "../admin";
    person.twitterID = "x.com?u=1";
    person.facebookID = "page";
    const auto lines = itemLines(MacPersonInfoPresenter::sections(person, "en_US"));
    // The two remaining links are the Facebook page and the one built from the movie-database id
    // 5; the count also guards the index below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "links/facebook Facebook: page <https://www.facebook.com/page>");
}

TEST(MediaRequestBox, TheBoxMirrorsThePage)
{
    namespace Rules = MediaRequestButtonRules;
    // Both summaries are locals declared ahead of the table because the states hold plain pointers
    // to them, so they must outlive every row.
    MediaRequestSummary pending;
    pending.status = MediaRequestStatus::pending;
    pending.requestedByCurrentUser = true;
    pending.requestID = libraryTitle;
    MediaRequestSummary othersAvailable;
    othersAvailable.status = MediaRequestStatus::available;
    // The state lists whether the detail is there, whether a request is being submitted, whether
    // one is being removed, and the request itself. In the box, the fourth value is true only in
    // the first row, where the detail is loaded, nothing is requested and nothing is under way.
    // The fifth is true during either submitting or removing, the seventh only during removing.
    const struct {
        const char* name;
        Rules::RequestBoxState state;
        std::optional<std::string> error;
        Rules::RequestBox box;
    } cases[] = {
        {"never requested", {true, false, false, nullptr}, std::nullopt,
         {"Not requested", "Request", "plus", true, false, std::nullopt, false, std::nullopt}},
        {"no detail yet", {false, false, false, nullptr}, std::nullopt,
         {"Not requested", "Request", "plus", false, false, std::nullopt, false, std::nullopt}},
        {"submitting", {true, true, false, nullptr}, std::nullopt,
         {"Not requested", "Requesting download\u2026", "arrow.down.circle", false, true, std::nullopt, false, std::nullopt}},
        {"pending, removable", {true, false, false, &pending}, std::nullopt,
         {"Pending", "Pending", "clock", false, false, "Remove Request", false, std::nullopt}},
        {"removing", {true, false, true, &pending}, std::nullopt,
         {"Pending", "Pending", "clock", false, true, "Removing request\u2026", true, std::nullopt}},
        {"a failed removal, message empty", {true, false, false, &pending}, "",
         {"Pending", "Pending", "clock", false, false, "Remove Request", false, ""}},
        {"someone else's, available, not in the library", {true, false, false, &othersAvailable}, "No network",
         {"Available", "Available", "checkmark.circle.fill", false, false, std::nullopt, false, "No network"}},
    };
    for (const auto& c : cases) {
        // Comparing the whole box means a change in one field fails the row. The error comes
        // through unchanged, and an empty message stays distinct from none, as the failed removal
        // shows.
        EXPECT_EQ(Rules::requestBox(c.state, c.error), c.box) << c.name;
    }
}

} // namespace PersonPageRulesTests
} // namespace Vantrel
