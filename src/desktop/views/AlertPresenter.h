#pragma once

#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/Observable.h"
#include "desktop/bridge/LocalizedText.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

/// What `AlertDialog.qml` shows of a screen model's alert, and the one report of its end.
/// The dialog records a clicked button with `choose` and reports with `closed` when it has
/// closed, however the toolkit orders the click and the close; Esc closes without a button.
/// Exactly one report reaches the coordinator per alert shown.
class AlertPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's adapter.")
    Q_PROPERTY(bool presented READ presented NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertId READ alertId NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY alertChanged FINAL)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY alertChanged FINAL)
    /// Each button as { buttonId, label, role: "" | "cancel" | "destructive" }, in order.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY alertChanged FINAL)

public:
    explicit AlertPresenter(QObject* parent = nullptr) : QObject(parent) {}

    /// Shows the alert of `field` (none: nothing) and answers through `coordinator`. The
    /// subscription ends the binding; keep it no longer than this presenter.
    template <class Action>
    [[nodiscard]] Architecture::Subscription bind(const Architecture::Observable<std::optional<Architecture::AlertState<Action>>>& field,
                                                  Architecture::AlertPresentationCoordinator<Action> coordinator)
    {
        auto showState = [this, coordinator](const std::optional<Architecture::AlertState<Action>>& state) {
            if (!state) {
                show(std::nullopt);
                return;
            }
            Shown shown;
            shown.id = QString::fromStdString(state->id());
            shown.title = localizedText(state->title());
            if (state->message()) {
                shown.message = localizedText(*state->message());
            }
            for (const auto& button : state->buttons()) {
                QVariantMap entry;
                entry.insert(QStringLiteral("buttonId"), QString::fromStdString(button.id()));
                entry.insert(QStringLiteral("label"), localizedText(button.title()));
                entry.insert(QStringLiteral("role"), !button.role()                                               ? QString()
                                                     : *button.role() == Architecture::AlertButtonRole::cancel ? QStringLiteral("cancel")
                                                                                                                 : QStringLiteral("destructive"));
                shown.buttons.push_back(entry);
            }
            shown.hasMessage = state->message().has_value();
            shown.close = [coordinator, alert = *state](const std::optional<std::string>& buttonID) { coordinator.close(alert, buttonID); };
            show(std::move(shown));
        };
        showState(field.get());
        return field.observe(std::move(showState));
    }

    bool presented() const noexcept { return shown_.has_value(); }
    QString alertId() const { return shown_ ? shown_->id : QString(); }
    QString title() const { return shown_ ? shown_->title : QString(); }
    QString message() const { return shown_ ? shown_->message : QString(); }
    bool hasMessage() const noexcept { return shown_ && shown_->hasMessage; }
    QVariantList buttons() const { return shown_ ? shown_->buttons : QVariantList(); }

    /// A button of the alert shown was clicked.
    Q_INVOKABLE void choose(const QString& buttonId);
    /// The dialog closed: reports the alert shown, with the button chosen (if any), once.
    Q_INVOKABLE void closed();

    Q_SIGNAL void alertChanged();

private:
    struct Shown {
        QString id;
        QString title;
        QString message;
        bool hasMessage = false;
        QVariantList buttons;
        std::function<void(const std::optional<std::string>&)> close;
    };
    void show(std::optional<Shown> shown);

    std::optional<Shown> shown_;
    std::optional<std::string> chosen_;
};

} // namespace Vantrel::Desktop
