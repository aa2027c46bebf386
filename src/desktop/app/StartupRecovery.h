#pragma once

#include "architecture/presentation/Observable.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel {
class MacApplicationModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// What the startup recovery screen shows of the application model and what it asks of it:
/// the server in use, the current issue (or "The server could not be reached. Please try
/// again."), whether the application is busy or its server check runs, and the other servers
/// the user may choose (never the offline-only choice). "Continue Offline" runs the window's
/// action given at construction. Main thread only.
class StartupRecovery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its window.")
    Q_PROPERTY(QString environmentTitle READ environmentTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString environmentDetail READ environmentDetail NOTIFY changed FINAL)
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(bool checking READ checking NOTIFY changed FINAL)
    /// One map per server the user may switch to: `id`, `title`, `detail`.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed FINAL)

public:
    StartupRecovery(std::shared_ptr<MacApplicationModel> application, std::function<void()> continueOffline,
                    QObject* parent = nullptr);
    ~StartupRecovery() override;

    QString environmentTitle() const;
    QString environmentDetail() const;
    QString message() const;
    bool busy() const;
    bool checking() const;
    QVariantList options() const;

    /// "Retry this server".
    Q_INVOKABLE void retry();
    /// "Continue Offline".
    Q_INVOKABLE void continueOffline();
    /// Switches to the server option `id` (one of `options`).
    Q_INVOKABLE void selectEnvironment(const QString& id);

    Q_SIGNAL void changed();

private:
    std::shared_ptr<MacApplicationModel> application_;
    std::function<void()> continueOffline_;
    std::vector<Architecture::Subscription> observing_;
};

} // namespace Vantrel::Desktop
