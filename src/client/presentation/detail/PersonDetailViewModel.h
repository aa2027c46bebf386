#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/entities/movie/PersonCreditReference.h"
#include "client/domain/entities/movie/PersonDetail.h"
#include "client/domain/entities/movie/PersonFilmographyPage.h"
#include "client/presentation/detail/DetailNavigationRoute.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the person page asks of its screen model.
struct PersonDetailAction {
    struct CreditSelected {
        PersonCreditReference credit;
        bool operator==(const CreditSelected&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct LoadNextMovieCredits {
        bool operator==(const LoadNextMovieCredits&) const = default;
    };
    struct LoadNextShowCredits {
        bool operator==(const LoadNextShowCredits&) const = default;
    };
    std::variant<CreditSelected, Load, Appear, Disappear, LoadNextMovieCredits, LoadNextShowCredits> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{
        "creditSelected", "load", "appear", "disappear", "loadNextMovieCredits", "loadNextShowCredits"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static PersonDetailAction creditSelected(PersonCreditReference credit) { return {CreditSelected{std::move(credit)}}; }
    static PersonDetailAction load() { return {Load{}}; }
    static PersonDetailAction appear() { return {Appear{}}; }
    static PersonDetailAction disappear() { return {Disappear{}}; }
    static PersonDetailAction loadNextMovieCredits() { return {LoadNextMovieCredits{}}; }
    static PersonDetailAction loadNextShowCredits() { return {LoadNextShowCredits{}}; }

    bool operator==(const PersonDetailAction&) const = default;
};

/// The screen model of a person's page: the person's details and their movie and show credits,
/// each list fetched a page at a time. Choosing a credit opens the library's own page of the
/// title when the credit is held by the library (with its library id), else the title's
/// movie-database page.
///
/// A full load fetches the person and the first page of both lists at once and applies the
/// answers in the order person, movies, shows; the first failure in that order stops it
/// (what was applied stays) and shows its text. Each list's busy flag turns a repeated request
/// into nothing. In the UI-test mode the fixture persons are served without a server.
///
/// Its people use case and logger are read once, from the dependency values in force when it
/// is made (the window's). Main thread only; hold it through `std::shared_ptr`.
class PersonDetailViewModel final
    : public Architecture::ViewModel<PersonDetailViewModel, PersonDetailAction>,
      public Architecture::NavigationEventHandling<PersonDetailViewModel, DetailNavigationRoute> {
public:
    static constexpr std::string_view typeName = "PersonDetailViewModel";

    /// `isUITestModeEnabled` defaults to whether "VANTREL2_UI_TEST_MODE" is exactly "1". The
    /// page size must be at least 1.
    PersonDetailViewModel(std::int64_t tmdbPersonID, std::optional<std::string> locale, std::int64_t pageSize = 20,
                          std::optional<bool> isUITestModeEnabled = std::nullopt);
    ~PersonDetailViewModel() override;

    Architecture::Observable<std::optional<PersonDetail>> person;
    Architecture::Observable<std::vector<PersonCreditReference>> movieCredits;
    Architecture::Observable<std::vector<PersonCreditReference>> showCredits;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<bool> isLoadingMovieCredits{false};
    Architecture::Observable<bool> isLoadingShowCredits{false};
    Architecture::Observable<bool> canLoadMoreMovieCredits{false};
    Architecture::Observable<bool> canLoadMoreShowCredits{false};

    Architecture::Task<SideEffect> handleAction(PersonDetailAction action) override;

    /// The library's page of the title when the credit can open it, else its movie-database page.
    static DetailNavigationRoute route(const PersonCreditReference& credit);

    /// One page of a whole filmography held in one page value, cut the way the server pages:
    /// a page below 1 reads as 1, a page beyond the last has no items.
    static PersonFilmographyPage fixturePage(const PersonFilmographyPage& whole, std::int64_t page,
                                             std::int64_t pageSize);

    std::int64_t tmdbPersonID() const noexcept { return tmdbPersonID_; }
    const std::optional<std::string>& locale() const noexcept { return locale_; }
    std::int64_t pageSize() const noexcept { return pageSize_; }
    bool isUITestModeEnabled() const noexcept { return isUITestModeEnabled_; }
    std::int64_t nextMoviePage() const noexcept { return nextMoviePage_; }
    std::int64_t nextShowPage() const noexcept { return nextShowPage_; }

private:
    enum class CreditKind { movie, show };
    struct CreditList;

    Architecture::Task<void> loadDetail();
    Architecture::Task<void> loadCredits(CreditKind kind);
    void applyCreditsPage(CreditKind kind, PersonFilmographyPage page, bool isFirstPage);
    CreditList creditList(CreditKind kind);
    Architecture::Task<PersonFilmographyPage> fetchCredits(CreditKind kind, std::int64_t page) const;

    Architecture::DependencySnapshot<PeopleUseCaseKey> peopleUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::int64_t tmdbPersonID_;
    std::optional<std::string> locale_;
    std::int64_t pageSize_;
    bool isUITestModeEnabled_;
    std::int64_t nextMoviePage_ = 1;
    std::int64_t nextShowPage_ = 1;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::PersonDetailAction> {
    std::size_t operator()(const Vantrel::PersonDetailAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::PersonDetailViewModel, Vantrel::PersonDetailAction>;
