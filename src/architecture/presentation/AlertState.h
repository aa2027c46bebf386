#pragma once

#include "architecture/presentation/Binding.h"
#include "architecture/presentation/LocalizedStringResource.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/ProgrammingError.h"
#include "architecture/runtime/Executor.h"

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Architecture {

enum class AlertButtonRole { cancel, destructive };

/// One button of an alert: its label, its role and the action it sends to the screen model
/// (none: it only closes the alert).
template <class Action>
class AlertButtonState {
public:
    /// Stops the program when `id` is empty.
    AlertButtonState(std::string id, LocalizedStringResource title, std::optional<AlertButtonRole> role = std::nullopt,
                     std::optional<Action> action = std::nullopt)
        : id_(std::move(id)), title_(std::move(title)), role_(role), action_(std::move(action))
    {
        if (id_.empty()) {
            presentation::programmingError("AlertButtonState: the identifier must not be empty");
        }
    }

    const std::string& id() const noexcept { return id_; }
    const LocalizedStringResource& title() const noexcept { return title_; }
    const std::optional<AlertButtonRole>& role() const noexcept { return role_; }
    const std::optional<Action>& action() const noexcept { return action_; }

    bool operator==(const AlertButtonState&) const = default;

private:
    std::string id_;
    LocalizedStringResource title_;
    std::optional<AlertButtonRole> role_;
    std::optional<Action> action_;
};

/// An alert kept by a screen model as data: title, optional message, buttons in display order
/// and the action sent when it is dismissed without a button.
template <class Action>
class AlertState {
public:
    using Button = AlertButtonState<Action>;

    /// Stops the program when `id` is empty or two buttons share an identifier.
    AlertState(std::string id, LocalizedStringResource title, std::optional<LocalizedStringResource> message = std::nullopt,
               std::vector<Button> buttons = {}, std::optional<Action> dismissalAction = std::nullopt)
        : id_(std::move(id)), title_(std::move(title)), message_(std::move(message)), buttons_(std::move(buttons)),
          dismissalAction_(std::move(dismissalAction))
    {
        if (id_.empty()) {
            presentation::programmingError("AlertState: the identifier must not be empty");
        }
        std::unordered_set<std::string> seen;
        for (const Button& button : buttons_) {
            if (!seen.insert(button.id()).second) {
                presentation::programmingError("AlertState: two buttons share an identifier");
            }
        }
    }

    const std::string& id() const noexcept { return id_; }
    const LocalizedStringResource& title() const noexcept { return title_; }
    const std::optional<LocalizedStringResource>& message() const noexcept { return message_; }
    const std::vector<Button>& buttons() const noexcept { return buttons_; }
    const std::optional<Action>& dismissalAction() const noexcept { return dismissalAction_; }

    bool operator==(const AlertState&) const = default;

private:
    std::string id_;
    LocalizedStringResource title_;
    std::optional<LocalizedStringResource> message_;
    std::vector<Button> buttons_;
    std::optional<Action> dismissalAction_;
};

/// What an alert presentation does when the user answers: built over the place the alert
/// lives in (as a rule a screen model field) and the function that hands actions to the
/// screen model. The view layer reports the end of a presentation once, with `close`: the
/// alert it showed and the button that closed it, or none.
///
/// Exactly one answer is sent per shown alert: the first report for it empties it and sends
/// the chosen button's action (if it has one) or else the dismissal action; any later report
/// for that alert finds it gone and sends nothing, however many turns of the main executor
/// apart the toolkit delivers the click and the close. The alert is always emptied before an
/// action is sent, so the handler sees no alert. Everything here runs on the main thread and
/// stops the program when called from another.
template <class Action>
class AlertPresentationCoordinator {
public:
    using State = std::optional<AlertState<Action>>;

    AlertPresentationCoordinator(Binding<State> state, std::function<void(Action)> submitAction)
        : state_(std::move(state)), submitAction_(std::move(submitAction))
    {
    }

    /// Whether an alert is to be shown.
    bool isPresented() const
    {
        presentation::requireMainThread("AlertPresentationCoordinator", "isPresented");
        return state_.get().has_value();
    }

    /// The view's one report that the alert it showed (`shown`) has closed, through the button
    /// `buttonID` or without a button (none, or an identifier the alert does not have). Acts
    /// only while `shown` is still the alert held: the first report answers it.
    void close(const AlertState<Action>& shown, const std::optional<std::string>& buttonID) const
    {
        presentation::requireMainThread("AlertPresentationCoordinator", "close");
        State current = state_.get();
        if (!isSameAlert(current, shown)) {
            return;
        }
        if (buttonID) {
            for (const AlertButtonState<Action>& button : current->buttons()) {
                if (button.id() == *buttonID) {
                    answer(button.action());
                    return;
                }
            }
        }
        answer(current->dismissalAction());
    }

    /// The presentation flag's write. False closes the alert as a dismissal, on the next turn
    /// of the main executor and only if the alert shown now is still shown then (a button
    /// chosen in the same turn has emptied it). True does nothing: only the owner shows alerts.
    void setPresented(bool presented) const
    {
        presentation::requireMainThread("AlertPresentationCoordinator", "setPresented");
        if (presented) {
            return;
        }
        State shown = state_.get();
        if (!shown) {
            return;
        }
        mainExecutor().enqueue([coordinator = *this, shown = std::move(shown)] {
            if (coordinator.isSameAlert(coordinator.state_.get(), shown)) {
                coordinator.dismiss();
            }
        });
    }

    /// A button was chosen: empties the alert, then sends the button's action (if it has one).
    /// Only while the alert held has this button: a click reported after the alert was
    /// answered (closed without a button, say) sends nothing.
    void select(AlertButtonState<Action> button) const
    {
        // Taken by value: the caller's button may live in the alert that is emptied here.
        presentation::requireMainThread("AlertPresentationCoordinator", "select");
        State current = state_.get();
        if (!current || !holdsButton(*current, button)) {
            return;
        }
        answer(button.action());
    }

    /// The alert closed without a button: empties it, then sends its dismissal action.
    void dismiss() const
    {
        presentation::requireMainThread("AlertPresentationCoordinator", "dismiss");
        std::optional<Action> dismissalAction;
        if (State current = state_.get()) {
            dismissalAction = current->dismissalAction();
        }
        answer(std::move(dismissalAction));
    }

private:
    /// Empties the alert, then sends `action` when there is one.
    void answer(std::optional<Action> action) const
    {
        state_.set(std::nullopt);
        if (action) {
            submitAction_(std::move(*action));
        }
    }

    static bool holdsButton(const AlertState<Action>& alert, const AlertButtonState<Action>& button)
    {
        for (const AlertButtonState<Action>& held : alert.buttons()) {
            if (held.id() != button.id()) {
                continue;
            }
            if constexpr (std::equality_comparable<AlertButtonState<Action>>) {
                return held == button;
            } else {
                return true;
            }
        }
        return false;
    }

    static bool isSameAlert(const State& current, const State& shown)
    {
        if (!current || !shown) {
            return false;
        }
        return isSameAlert(current, *shown);
    }
    static bool isSameAlert(const State& current, const AlertState<Action>& shown)
    {
        if (!current) {
            return false;
        }
        if constexpr (std::equality_comparable<AlertState<Action>>) {
            return *current == shown;
        } else {
            return current->id() == shown.id();
        }
    }

    Binding<State> state_;
    std::function<void(Action)> submitAction_;
};

} // namespace Architecture
