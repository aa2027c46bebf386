#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Vantrel {

/// The refresh a page publishes for the window's Refresh command: one action of the page's own
/// screen model, held weakly. Equal when the model identity and object (or both gone), kind,
/// action name and enabled flag are; `submit` is not compared.
class MacPageRefreshTarget {
public:
    enum class Kind { downloads, profile, liveTV };

    /// `submit` sends the action to `model` and answers whether it was sent.
    template <class Model, class Action>
    static MacPageRefreshTarget make(const std::shared_ptr<Model>& model, Action action, Kind kind, bool isEnabled,
                                     std::string actionID = "refresh")
    {
        std::weak_ptr<Model> weak = model;
        return MacPageRefreshTarget(kind, model, actionID, isEnabled, [weak, action = std::move(action)] {
            if (std::shared_ptr<Model> strong = weak.lock()) {
                strong->submitAction(action);
                return true;
            }
            return false;
        });
    }

    MacPageRefreshTarget(Kind kind, const std::shared_ptr<void>& model, std::string actionID, bool isEnabled,
                         std::function<bool()> submit)
        : kind_(kind), model_(model), modelID_(model.get()), actionID_(std::move(actionID)), isEnabled_(isEnabled),
          submit_(std::move(submit))
    {
    }

    Kind kind() const noexcept { return kind_; }
    const std::string& actionID() const noexcept { return actionID_; }
    bool isEnabled() const noexcept { return isEnabled_; }
    /// Enabled and the model still exists.
    bool isAvailable() const noexcept { return isEnabled_ && !model_.expired(); }
    /// Runs `submit` when available; false otherwise.
    bool perform() const { return isAvailable() && submit_ && submit_(); }

    friend bool operator==(const MacPageRefreshTarget& a, const MacPageRefreshTarget& b)
    {
        const std::shared_ptr<void> modelA = a.model_.lock();
        const std::shared_ptr<void> modelB = b.model_.lock();
        return a.modelID_ == b.modelID_ && modelA == modelB && a.kind_ == b.kind_ && a.actionID_ == b.actionID_
               && a.isEnabled_ == b.isEnabled_;
    }

private:
    Kind kind_;
    std::weak_ptr<void> model_;
    const void* modelID_;
    std::string actionID_;
    bool isEnabled_;
    std::function<bool()> submit_;
};

} // namespace Vantrel
