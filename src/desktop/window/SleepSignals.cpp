/*
 * Relays the system's sleep signal as a Qt signal, with a separate process-wide object for
 * listeners. The two are not connected here; that is left to the caller.
 */
#include "desktop/window/SleepSignals.h"

#include <QtCore/QDebug>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>

namespace Vantrel::Desktop {

std::unique_ptr<SleepSignals> SleepSignals::systemBus()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qDebug("No system bus: waking from sleep is not observed (%s)", qPrintable(bus.lastError().message()));
        return nullptr;
    }
    auto watch = std::make_unique<SleepSignals>();
    // The bus signal is tied straight to the Qt signal, its bool passed through. The watch lasts
    // as long as the returned object, so the caller must keep it.
    if (!bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), watch.get(),
                     SIGNAL(prepareForSleep(bool)))) {
        qDebug("The system bus's sleep signal cannot be watched: waking from sleep is not observed");
        return nullptr;
    }
    return watch;
}

SleepSignals& SleepSignals::shared()
{
    static SleepSignals* const relay = new SleepSignals;
    return *relay;
}

} // namespace Vantrel::Desktop
