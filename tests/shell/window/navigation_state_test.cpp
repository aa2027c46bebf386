/*
 * Checks a window's navigation state, which keeps a back stack and a forward stack for each root
 * destination. Small helpers wrap one operation each as a `Step`; a table replays sequences of
 * them on a fresh state and compares the stacks of the destination that is current at the end.
 * Administrator rights come in with each call that can open a page, so one row can open the admin
 * page with them and be refused without them.
 */
#include "shell/window/MacNavigationState.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel {
namespace {

using Path = MacNavigationState::Path;
using Step = std::function<void(MacNavigationState&)>;

const MacContentRoute A = MacContentRoute::person(1);
// Also serves as the title page that the sidebar must refuse.
const MacContentRoute B = MacContentRoute::movieGenre("Drama");
const MacContentRoute C = MacContentRoute::tmdbShow(3);
const MacContentRoute admin = MacContentRoute::admin();
const MacContentRoute profile = MacContentRoute::profile();

// The lambda copies its arguments, because the step runs long after this call has returned.
Step open(MacContentRoute route, bool isAdministrator = false)
{
    return [=](MacNavigationState& s) { s.open(route, isAdministrator); };
}
Step sidebar(MacContentRoute route, bool isAdministrator = false)
{
    return [=](MacNavigationState& s) { s.openSidebarRoute(route, isAdministrator); };
}
Step replace(Path path, bool isAdministrator = false)
{
    return [=](MacNavigationState& s) { s.replacePath(path, isAdministrator); };
}
Step select(AppRootDestination destination)
{
    return [=](MacNavigationState& s) { s.select(destination); };
}
Step reveal(AppRootDestination destination)
{
    return [=](MacNavigationState& s) { s.revealRoot(destination); };
}
const Step back = [](MacNavigationState& s) { s.back(); };
// Going forward reopens a page and so needs the rights again: without them an admin page is
// dropped, with them it opens.
const Step forward = [](MacNavigationState& s) { s.forward(false); };
const Step forwardAsAdministrator = [](MacNavigationState& s) { s.forward(true); };
const Step discard = [](MacNavigationState& s) { s.discardForwardHistory(); };

// Forward stacks are listed top first: the route `forward` reopens comes first.
struct Case {
    const char* name;
    std::vector<Step> steps;
    Path path;
    Path forwardTopFirst;
};

TEST(MacNavigationStateTest, OperationSequences)
{
    using D = AppRootDestination;
    // Rows without a `select` work on home, where a new state starts. Replacing A, B, C with its
    // prefix A acts like two steps back: C goes onto the forward stack first and B on top of it,
    // so B, C is expected and two forwards rebuild the path. A path that is no prefix clears the
    // forward stack. Revealing a root moves what is left of the path on top of the older forward
    // entries: with path A and forward B, the result is A, B.
    const std::vector<Case> cases = {
        {"back feeds forward", {open(A), open(B), back}, {A}, {B}},
        {"forward consumes it", {open(A), open(B), back, forward}, {A, B}, {}},
        {"a new page clears forward", {open(A), open(B), back, open(C)}, {A, C}, {}},
        {"opening the top twice", {open(A), open(A)}, {A}, {}},
        {"opening the top keeps forward", {open(A), open(B), back, open(A)}, {A}, {B}},
        {"back on an empty stack", {back, back}, {}, {}},
        {"prefix replacement steps back", {open(A), open(B), open(C), replace({A})}, {A}, {B, C}},
        {"forward twice after a prefix", {open(A), open(B), open(C), replace({A}), forward, forward}, {A, B, C}, {}},
        {"empty replacement", {open(A), open(B), replace({})}, {}, {A, B}},
        {"other replacement", {open(A), open(B), back, replace({C})}, {C}, {}},
        {"equal replacement", {open(A), open(B), back, replace({A})}, {A}, {B}},
        {"admin replacement refused", {open(A), replace({C, admin})}, {A}, {}},
        {"admin replacement for an administrator", {replace({admin}, true)}, {admin}, {}},
        {"admin open refused", {open(A), open(admin)}, {A}, {}},
        {"admin open for an administrator", {open(admin, true)}, {admin}, {}},
        {"forward drops admin", {open(A), open(admin, true), back, forward}, {A}, {}},
        {"forward keeps admin for an administrator", {open(A), open(admin, true), back, forwardAsAdministrator}, {A, admin}, {}},
        {"sidebar replaces the stack", {open(A), open(B), sidebar(profile)}, {profile}, {}},
        {"sidebar refuses preferences", {open(A), sidebar(MacContentRoute::preferences())}, {A}, {}},
        {"sidebar refuses titles", {open(A), sidebar(B)}, {A}, {}},
        {"sidebar refuses admin", {open(A), sidebar(admin)}, {A}, {}},
        {"sidebar admin for an administrator", {open(A), sidebar(admin, true)}, {admin}, {}},
        {"sidebar on itself clears forward", {sidebar(profile), open(A), back, sidebar(profile)}, {profile}, {}},
        {"reveal root", {select(D::movies), open(A), open(B), select(D::home), open(C), reveal(D::movies)}, {}, {A, B}},
        {"reveal keeps older forward below", {open(A), open(B), back, reveal(D::home)}, {}, {A, B}},
        {"search root", {select(D::search), open(A), [](MacNavigationState& s) { s.revealSearchRoot(); }}, {}, {A}},
        {"destinations keep their stacks", {select(D::movies), open(A), open(B), select(D::shows), open(C), select(D::movies)}, {A, B}, {}},
        {"discard", {open(A), open(B), back, discard}, {A}, {}},
        {"reset", {select(D::shows), open(A), back, [](MacNavigationState& s) { s.reset(); }}, {}, {}},
    };
    // The checks do not stop at a failure, so one run reports all rows that fail, each by its
    // name.
    for (const Case& c : cases) {
        MacNavigationState state;
        for (const Step& step : c.steps) {
            step(state);
        }
        // The state keeps the top of the forward stack at the end of the vector, so it is reversed
        // to match the order used in the table.
        const Path& forwardStack = state.forwardPath();
        const Path forwardTopFirst(forwardStack.rbegin(), forwardStack.rend());
        EXPECT_EQ(state.path(), c.path) << c.name;
        EXPECT_EQ(forwardTopFirst, c.forwardTopFirst) << c.name;
        // The two flags follow from the stacks, so the expected values are derived instead of
        // being listed in each row.
        EXPECT_EQ(state.canGoBack(), !c.path.empty()) << c.name;
        EXPECT_EQ(state.canGoForward(), !c.forwardTopFirst.empty()) << c.name;
    }
}

TEST(MacNavigationStateTest, ActiveRoutesCoverEveryBackStackAndNoForwardStack)
{
    MacNavigationState state;
    state.select(AppRootDestination::movies);
    state.open(A, false);
    state.open(B, false);
    state.select(AppRootDestination::shows);
    state.open(C, false);
    state.open(A, false);
    // Moves A to the forward stack of shows. A remains active all the same, because the back stack
    // of movies holds it too.
    state.back();
    // Leaves shows, so C can be in the result only if stacks of destinations that are not current
    // count as well.
    state.select(AppRootDestination::movies);
    EXPECT_EQ(state.destination(), AppRootDestination::movies);
    EXPECT_EQ(state.activeRoutes(), (std::unordered_set<MacContentRoute>{A, B, C}));

    state.reset();
    // Comparing with a new state covers the current destination and the stacks of the others, not
    // just the visible path.
    EXPECT_EQ(state, MacNavigationState());
    EXPECT_TRUE(state.activeRoutes().empty());
}

} // namespace
} // namespace Vantrel
