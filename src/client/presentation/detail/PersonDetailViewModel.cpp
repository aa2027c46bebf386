/*
 * Runs a person's page: the person plus two filmographies, movies and shows, each loaded page by
 * page. Actions enter through handleAction. A full load clears the lists, fetches the person and
 * both first pages side by side, and applies them in a fixed order; further pages come one at a
 * time and need a person to be shown already. Both filmographies run through the same code, which
 * reaches the right observables and page counter through a small bundle of references. In UI test
 * mode, fixture data replaces the requests where a fixture exists for the person.
 */
#include "client/presentation/detail/PersonDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/presentation/ProgrammingError.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/config/ProcessEnvironment.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// Only the exact value "1" turns the mode on; an unset variable or a text such as "true" leaves it
// off.
bool personPageUITestModeFromEnvironment()
{
    return processEnvironment()("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

/// One answer of a full load, kept until its turn to be applied.
template <class T>
struct PendingAnswer {
    // Once done is true, one of value and failure is filled. Until then both are empty, which is
    // why a separate flag marks the end.
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
};

// Runs one fetch and stores its outcome instead of letting an exception out, so the task group
// does not see the failure and loadDetail decides when it counts. The answer is held by reference
// and has to outlive this task.
template <class T>
Task<void> collectAnswer(Task<T> operation, PendingAnswer<T>& answer)
{
    try {
        answer.value = co_await std::move(operation);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    // Set last, and on both paths, so a reader that sees it true finds the outcome already stored.
    answer.done = true;
}

} // namespace

/// The fields of one filmography.
struct PersonDetailViewModel::CreditList {
    // These are references into the view model: writing through them changes the page itself, and
    // a CreditList must not outlive the view model it came from.
    Architecture::Observable<std::vector<PersonCreditReference>>& credits;
    Architecture::Observable<bool>& isLoadingMore;
    Architecture::Observable<bool>& canLoadMore;
    std::int64_t& nextPage;
    const char* failureLine;
};

// An explicit test-mode argument wins, even when it is false; the environment is read only when
// none is given.
PersonDetailViewModel::PersonDetailViewModel(std::int64_t tmdbPersonID, std::optional<std::string> locale,
                                             std::int64_t pageSize, std::optional<bool> isUITestModeEnabled)
    : tmdbPersonID_(tmdbPersonID), locale_(std::move(locale)), pageSize_(pageSize),
      isUITestModeEnabled_(isUITestModeEnabled ? *isUITestModeEnabled : personPageUITestModeFromEnvironment())
{
    // fixturePage divides by the page size, so 0 would be a division by zero there.
    if (pageSize_ < 1) {
        Architecture::presentation::programmingError("PersonDetailViewModel: the page size must be at least 1");
    }
}

PersonDetailViewModel::~PersonDetailViewModel() = default;

// Chooses among four destinations: the library's own page when the credit can be opened there,
// otherwise the page keyed by tmdbID, each for a show or a movie. Reading resourceID relies on
// canRouteToLibraryDetail being true only when that id is set.
DetailNavigationRoute PersonDetailViewModel::route(const PersonCreditReference& credit)
{
    const bool isShow = credit.mediaType == PersonCreditMediaType::show;
    if (credit.canRouteToLibraryDetail()) {
        if (isShow) {
            return {DetailNavigationRoute::Show{*credit.resourceID, false}};
        }
        return {DetailNavigationRoute::Movie{*credit.resourceID, false}};
    }
    if (isShow) {
        return {DetailNavigationRoute::TMDBShow{credit.tmdbID}};
    }
    return {DetailNavigationRoute::TMDBMovie{credit.tmdbID}};
}

// Cuts one page out of a complete fixture list and gives it the metadata a paged answer carries. A
// page below 1 is treated as page 1, and a page past the end comes back empty under its own
// number.
PersonFilmographyPage PersonDetailViewModel::fixturePage(const PersonFilmographyPage& whole, std::int64_t page,
                                                         std::int64_t pageSize)
{
    const auto total = static_cast<std::int64_t>(whole.items.size());
    // Rounds up, with at least one page: 45 items at 20 a page give 2 + 1 = 3 pages, and an empty
    // list still gives 1.
    const std::int64_t pageCount = std::max<std::int64_t>(1, total / pageSize + (total % pageSize != 0 ? 1 : 0));
    const std::int64_t number = std::max<std::int64_t>(page, 1);
    std::vector<PersonCreditReference> items;
    // Without this check a page past the end would start beyond the list: page 4 of those 45 items
    // would begin at 60. Page 3 runs from 40 to 45, cut short by the total.
    if (page <= pageCount) {
        const std::int64_t start = (number - 1) * pageSize;
        const std::int64_t end = std::min(total, start + pageSize);
        items.assign(whole.items.begin() + start, whole.items.begin() + end);
    }
    return PersonFilmographyPage(std::move(items), PersonFilmographyPageMetadata(number, pageSize, total, pageCount));
}

// Loads are awaited here, so the action completes only when its load has ended. Load failures
// appear in errorMessage, and the returned side effect is none for every action.
Task<PersonDetailViewModel::SideEffect> PersonDetailViewModel::handleAction(PersonDetailAction action)
{
    if (auto* selected = std::get_if<PersonDetailAction::CreditSelected>(&action.value)) {
        navigate(route(selected->credit), Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    } else if (std::holds_alternative<PersonDetailAction::Load>(action.value)) {
        co_await loadDetail();
    } else if (std::holds_alternative<PersonDetailAction::LoadNextMovieCredits>(action.value)) {
        co_await loadCredits(CreditKind::movie);
    } else if (std::holds_alternative<PersonDetailAction::LoadNextShowCredits>(action.value)) {
        co_await loadCredits(CreditKind::show);
    }
    co_return SideEffect::none();
}

// Binds a filmography's kind to its fields, so that paging is written once for both.
PersonDetailViewModel::CreditList PersonDetailViewModel::creditList(CreditKind kind)
{
    if (kind == CreditKind::movie) {
        // The order must follow the fields of CreditList. The two flags have the same type, so
        // swapping them would still compile.
        return {movieCredits, isLoadingMovieCredits, canLoadMoreMovieCredits, nextMoviePage_,
                "Failed fetching person movie credits: "};
    }
    return {showCredits, isLoadingShowCredits, canLoadMoreShowCredits, nextShowPage_,
            "Failed fetching person show credits: "};
}

// Not a coroutine itself: it hands the use case's task straight to the caller, who awaits it or
// gives it to a group.
Task<PersonFilmographyPage> PersonDetailViewModel::fetchCredits(CreditKind kind, std::int64_t page) const
{
    const PeopleUseCase& people = peopleUseCase_();
    if (kind == CreditKind::movie) {
        return people.fetchMovieCredits(tmdbPersonID_, page, pageSize_, locale_);
    }
    return people.fetchShowCredits(tmdbPersonID_, page, pageSize_, locale_);
}

// Puts one page into its list and works out what to ask for next. A first page replaces the list,
// a later one is added at its end. Only the items are moved out of the page, so its metadata can
// still be read below.
void PersonDetailViewModel::applyCreditsPage(CreditKind kind, PersonFilmographyPage page, bool isFirstPage)
{
    CreditList list = creditList(kind);
    if (isFirstPage) {
        list.credits.set(std::move(page.items));
    } else {
        std::vector<PersonCreditReference> all = *list.credits;
        all.insert(all.end(), std::make_move_iterator(page.items.begin()), std::make_move_iterator(page.items.end()));
        list.credits.assign(std::move(all));
    }
    // The answer's own page number counts, not the one asked for. At the largest page number
    // there is no next page to ask for.
    const PageMetadata& metadata = page.metadata;
    const bool hasNext = metadata.page < std::numeric_limits<std::int64_t>::max();
    // An answer for page 2 of 3 makes 3 the next page and allows more; an answer for page 3 of 3
    // makes it 4 and stops there.
    list.nextPage = hasNext ? metadata.page + 1 : metadata.page;
    list.canLoadMore.set(hasNext && metadata.page < metadata.pageCount);
}

Task<void> PersonDetailViewModel::loadDetail()
{
    // A load already running wins and the new call does nothing. The flag is raised before the
    // first wait, so two calls cannot both get past.
    if (*isLoading) {
        co_return;
    }
    isLoading.set(true);
    errorMessage.set(std::nullopt);
    // The lists are emptied and the counters put back to 1 before the fetches below read them. The
    // person is not cleared and stays visible until a new answer replaces it.
    movieCredits.set({});
    showCredits.set({});
    nextMoviePage_ = 1;
    nextShowPage_ = 1;
    canLoadMoreMovieCredits.set(false);
    canLoadMoreShowCredits.set(false);

    if (isUITestModeEnabled_) {
        if (std::optional<DetailUITestFixtures::PersonFixture> fixture =
                DetailUITestFixtures::personFixture(tmdbPersonID_)) {
            person.set(std::move(fixture->person));
            applyCreditsPage(CreditKind::movie, fixturePage(fixture->moviePage, nextMoviePage_, pageSize_), true);
            applyCreditsPage(CreditKind::show, fixturePage(fixture->showPage, nextShowPage_, pageSize_), true);
            isLoading.set(false);
            co_return;
        }
    }

    // Declared outside the group because the child tasks write into them by reference until the
    // group has closed.
    PendingAnswer<PersonDetail> personAnswer;
    PendingAnswer<PersonFilmographyPage> movieAnswer;
    PendingAnswer<PersonFilmographyPage> showAnswer;
    std::exception_ptr failure;
    try {
        co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
            Architecture::Executor* main = &Architecture::mainExecutor();
            group.addTask(collectAnswer(peopleUseCase_().fetchDetail(tmdbPersonID_, locale_), personAnswer), main);
            group.addTask(collectAnswer(fetchCredits(CreditKind::movie, nextMoviePage_), movieAnswer), main);
            group.addTask(collectAnswer(fetchCredits(CreditKind::show, nextShowPage_), showAnswer), main);
            // Answers are applied in a fixed order whatever order they arrive in; the first
            // failure in that order ends the load, and the children still running are
            // cancelled and awaited as the group closes.
            int applied = 0;
            while (applied < 3) {
                // Each wake-up means some child has ended, not necessarily the one whose turn it
                // is, so the inner loop applies as many answers as are ready in order. If shows
                // end first, nothing is applied; when the person follows, only the person is; when
                // movies arrive, movies and shows go through together.
                co_await group.next();
                while (applied < 3) {
                    if (applied == 0 && personAnswer.done) {
                        if (personAnswer.failure) {
                            // What was applied before a failure stays. If the movies fail after
                            // the person was set, the person remains on the page with an empty
                            // movie list whose next page is still 1, which loadCredits accepts as
                            // a retry.
                            std::rethrow_exception(personAnswer.failure);
                        }
                        person.set(std::move(personAnswer.value));
                    } else if (applied > 0 && (applied == 1 ? movieAnswer : showAnswer).done) {
                        PendingAnswer<PersonFilmographyPage>& answer = applied == 1 ? movieAnswer : showAnswer;
                        if (answer.failure) {
                            std::rethrow_exception(answer.failure);
                        }
                        applyCreditsPage(applied == 1 ? CreditKind::movie : CreditKind::show, std::move(*answer.value),
                                         true);
                    } else {
                        break;
                    }
                    ++applied;
                }
            }
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] { return "Failed fetching person detail: " + description; });
        errorMessage.set(description);
    }
    isLoading.set(false);
}

// Fetches the next page of one filmography. A failure leaves the list and its page counter as they
// were, so the next call asks for the same page again.
Task<void> PersonDetailViewModel::loadCredits(CreditKind kind)
{
    CreditList list = creditList(kind);
    // Page 1 is let through although canLoadMore is false, because that is the state after a first
    // page failed to load. After page 3 of 3 the next page is 4 and canLoadMore is false, so the
    // call ends here.
    if (*list.isLoadingMore || !person->has_value() || (list.nextPage != 1 && !*list.canLoadMore)) {
        co_return;
    }
    list.isLoadingMore.set(true);

    if (isUITestModeEnabled_) {
        if (std::optional<DetailUITestFixtures::PersonFixture> fixture =
                DetailUITestFixtures::personFixture(tmdbPersonID_)) {
            const PersonFilmographyPage& whole = kind == CreditKind::movie ? fixture->moviePage : fixture->showPage;
            PersonFilmographyPage page = fixturePage(whole, list.nextPage, pageSize_);
            // Read before the page is moved into the call below.
            const bool isFirstPage = page.metadata.page == 1;
            applyCreditsPage(kind, std::move(page), isFirstPage);
            list.isLoadingMore.set(false);
            co_return;
        }
    }

    std::optional<PersonFilmographyPage> page;
    std::exception_ptr failure;
    try {
        page = co_await fetchCredits(kind, list.nextPage);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] { return list.failureLine + description; });
        errorMessage.set(description);
    } else {
        // nextPage is a reference that applyCreditsPage changes, so the comparison uses the number
        // just requested: it is evaluated as an argument, before the call advances the counter.
        applyCreditsPage(kind, std::move(*page), list.nextPage == 1);
    }
    list.isLoadingMore.set(false);
}

} // namespace Vantrel

// Explicitly instantiates the base class for this view model and its action type, so its member
// functions are generated here.
template class Architecture::ViewModel<Vantrel::PersonDetailViewModel, Vantrel::PersonDetailAction>;
