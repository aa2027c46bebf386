// Paging a person's 400 movie credits on the person page of the real library window over the
// loopback server: the time from asking for the next page as "Load More" does until the page's
// list shows the new cards, through the screen model, its adapter and the list model. Page 20 (onto 380 cards)
// should cost about what page 2 (onto 20) costs. Each iteration opens a new person (its own
// page and model) and pages up to the measured page outside the timing.

#include "played_window_paging.h"

#include <QtCore/QPointer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

constexpr int creditCount = 400;
constexpr int pageSize = 20;

PlayedApplication* application = nullptr;
int nextPerson = 500;

/// One page of a person's movie credits ("Film <n>", none of them in the library).
ScriptedReply creditsPage(const Testing::RecordedRequest& request)
{
    const auto [page, per] = requestedPage(request, pageSize);
    return BenchSupport::titlesPage(page, per, creditCount, [](int index) {
        const std::string number = std::to_string(index);
        return std::string(R"({"id":"credit-)") + number + R"(","mediaType":"movie","tmdbID":)" + std::to_string(10000 + index) +
               R"(,"role":"Lead","title":"Film )" + number + R"(","overview":"A film of the paging benchmark.","releaseDate":"2020-05-01"})";
    });
}

/// The shown person's movie cards, found once per person: finding it by name on every turn of
/// the wait would walk the whole page, which grows with the cards.
QPointer<QQuickItem> creditList;

int shownCards()
{
    return creditList ? creditList->property("count").toInt() : -1;
}

QQuickItem* loadMore()
{
    QQuickItem* button = application->item(QStringLiteral("mac.person.movies.loadMore"));
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

bool waitForCards(int count) { return BenchSupport::waitForCount(shownCards, count); }

/// Opens a new person's page with its first page of cards.
bool openPerson()
{
    const int person = nextPerson++;
    const std::string path = "/api/people/tmdb/" + std::to_string(person);
    application->server.on("GET", path,
                           ScriptedReply::json(R"({"tmdbPersonID":)" + std::to_string(person) + R"(,"name":"Paged Person"})"));
    application->server.onHandler("GET", path + "/movies", creditsPage);
    application->server.on("GET", path + "/shows",
                           ScriptedReply::json(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":1}})"));
    if (!application->open(MacContentRoute::person(person), QStringLiteral("mac.person"))) {
        return false;
    }
    creditList = application->item(QStringLiteral("macPerson.movies"));
    return waitForCards(pageSize) &&
           QuickTest::waitFor([] { return loadMore() != nullptr; });
}

/// Asks for the next page as "Load More" does (the page adapter's `loadMoreMovies`) and waits
/// for it; the seconds until the list shows its cards. The click itself is left out: delivering
/// a pointer event visits every item of the page, which is the window's cost, not the paging's.
double appendNextPage()
{
    const int expected = shownCards() + pageSize;
    QObject* screen = qvariant_cast<QObject*>(application->item(QStringLiteral("mac.person"))->property("screen"));
    if (!screen || !loadMore()) {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(screen, "loadMoreMovies");
    if (!waitForCards(expected)) {
        return -1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The next button shows once the page's loading ends.
    QuickTest::waitFor([&] { return expected >= creditCount || loadMore() != nullptr; });
    return seconds;
}

void appendPage(benchmark::State& state, int measured)
{
    BenchSupport::timePageAppend(state, measured, *application, openPerson, appendNextPage);
}

void BM_PersonCreditsPage2(benchmark::State& state) { appendPage(state, 2); }
void BM_PersonCreditsPage20(benchmark::State& state) { appendPage(state, 20); }
BENCHMARK(BM_PersonCreditsPage2)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonCreditsPage20)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    return BenchSupport::runInPlayedWindow(argc, argv, application, {{"BM_PersonCreditsPage20", "BM_PersonCreditsPage2", 1.5}});
}
