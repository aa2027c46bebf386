#pragma once

#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewModel.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/model/MacWindowModeling.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacNavigationState.h"
#include "shell/window/MacScrollPositionStore.h"
#include "shell/window/MacWindowAction.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel {

/// The model of one library window: its navigation history, screen models (feature store),
/// scroll memory, offline flag, refresh and search-focus signals, and the legacy movie list
/// shown when the application has no composition of services. Everything else changes it
/// through its actions (`MacWindowAction`), each checked against the application model's
/// state and generation, so work started for one sign-in never moves the window after the next.
/// Main thread only; make it with `make`, which attaches it to the application model.
class MacWindowModel final : public Architecture::ViewModel<MacWindowModel, MacWindowAction> {
public:
    static constexpr std::string_view typeName = "MacWindowModel";
    /// How many detail models of routes off the stacks a window keeps.
    static constexpr std::ptrdiff_t maximumInactiveDetailModels = 12;
    /// The identifier of the legacy list load effect.
    static constexpr const char* catalogEffectID = "mac-catalog";
    template <class T>
    using Observable = Architecture::Observable<T>;

    static std::shared_ptr<MacWindowModel> make(std::shared_ptr<MacApplicationModel> application);

    /// The window's identity in the application model's window table (the screen model's
    /// object identity is `id()`).
    const boost::uuids::uuid& windowID() const noexcept { return id_; }
    bool isClosed() const { return isClosed_.get(); }
    bool isOffline() const { return isOffline_.get(); }
    const std::function<void()>& focusHandler() const noexcept { return focusHandler_; }
    /// The account or server changed: cancels the running effects and clears the screen.
    void applicationDidChange();
    /// Closes the window for good; a second call does nothing.
    void close();
    /// What the application model holds of this window (weakly); lives as long as the window.
    std::shared_ptr<MacWindowModeling> applicationInterface() const { return interface_; }

    void setFocusHandler(std::function<void()> handler) { focusHandler_ = std::move(handler); }
    /// Brings the window forward through its focus handler, unless closed.
    void focus();

    /// A path the window's navigation stack reports (its own pushes and pops).
    void applyNavigationStackPath(const std::vector<MacContentRoute>& path, std::optional<std::uint64_t> generation,
                                  std::optional<AppRootDestination> destination);
    void discardForwardHistory(std::optional<std::uint64_t> generation);

    Architecture::Task<SideEffect> handleAction(MacWindowAction action) override;

    // Observed state.
    const Observable<MacNavigationState>& navigation() const noexcept { return navigation_; }
    const Observable<std::shared_ptr<MacFeatureStore>>& features() const noexcept { return features_; }
    const Observable<bool>& isOfflineValue() const noexcept { return isOffline_; }
    const Observable<bool>& isClosedValue() const noexcept { return isClosed_; }
    const Observable<bool>& isLoading() const noexcept { return isLoading_; }
    const Observable<std::optional<MacApplicationIssue>>& error() const noexcept { return error_; }
    const Observable<std::vector<MovieListItem>>& movies() const noexcept { return movies_; }
    const Observable<std::optional<boost::uuids::uuid>>& selectedMovieID() const noexcept { return selectedMovieID_; }
    const Observable<std::uint64_t>& refreshSequence() const noexcept { return refreshSequence_; }
    const Observable<std::uint64_t>& searchFocusSequence() const noexcept { return searchFocusSequence_; }
    /// Replaced, never reset in place, when the screen is cleared.
    const std::shared_ptr<MacScrollPositionStore>& scrollPositions() const noexcept { return scrollPositions_; }
    const std::shared_ptr<Architecture::ModalCoordinator<MacWindowRoute>>& modal() const noexcept { return modal_; }
    const std::shared_ptr<MacApplicationModel>& application() const noexcept { return application_; }
    /// The item of `movies` whose identifier is `selectedMovieID`.
    std::optional<MovieListItem> selectedMovie() const;

    explicit MacWindowModel(std::shared_ptr<MacApplicationModel> application);

private:

    bool isAdministrator() const;
    bool generationMatches(const std::optional<std::uint64_t>& generation) const;
    void setNavigation(MacNavigationState state);
    template <class Change>
    void changeNavigation(Change&& change)
    {
        MacNavigationState state = navigation_.get();
        change(state);
        setNavigation(std::move(state));
    }
    void clearScreen();
    void rebuildFeatureStore();
    void reportCurrentScreen();
    void reportRootDestination(AppRootDestination previous, AppRootDestination next);
    std::shared_ptr<SessionTelemetryReporting> telemetryReporter() const;
    SideEffect refresh(bool fromRoot);
    void applyLoaded(const Action::Loaded& loaded);
    void restore(const MacWindowRestorationState& snapshot);

    const boost::uuids::uuid id_;
    const std::shared_ptr<MacApplicationModel> application_;
    const std::shared_ptr<Architecture::ModalCoordinator<MacWindowRoute>> modal_;
    Observable<std::vector<MovieListItem>> movies_;
    Observable<std::optional<boost::uuids::uuid>> selectedMovieID_;
    Observable<bool> isLoading_{false};
    Observable<std::optional<MacApplicationIssue>> error_;
    Observable<bool> isClosed_{false};
    Observable<MacNavigationState> navigation_;
    Observable<std::uint64_t> refreshSequence_{0};
    std::optional<std::uint64_t> rootRefreshedGeneration_; // the generation the root view refreshed last
    Observable<std::uint64_t> searchFocusSequence_{0};
    Observable<bool> isOffline_{false};
    std::shared_ptr<MacScrollPositionStore> scrollPositions_;
    std::function<void()> focusHandler_;
    Observable<std::shared_ptr<MacFeatureStore>> features_;
    boost::uuids::uuid requestID_;
    std::shared_ptr<MacWindowModeling> interface_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::MacWindowModel, Vantrel::MacWindowAction>;
