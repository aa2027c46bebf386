/*
 * Follows two desktop animation settings over the session bus and reduces them to one
 * reduce-motion flag. The constructor subscribes to the portal's change signal, then asks for both
 * current values without blocking. Replies and later signals end in the same two apply methods,
 * each of which sets its own flag and calls update(). That method combines the flags and signals
 * only when the result changes. Until a usable value arrives, the flags keep their initial values.
 */
#include "desktop/screens/MotionPreference.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

namespace Vantrel::Desktop {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString animationFactorKey = QStringLiteral("AnimationDurationFactor");

// Peels nested D-Bus variants until a plain value is left: a bool inside two wrappers takes two
// passes, a bare bool none. The cap of four bounds the loop; a value still wrapped after that
// fails the type checks of the apply methods and changes nothing.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

/// Hears the portal's change signal for its preference.
class PortalSettingsListener : public QObject {
    Q_OBJECT

public:
    // The preference is also the QObject parent, so the listener is destroyed with it and the raw
    // pointer stays valid.
    explicit PortalSettingsListener(MotionPreference* preference) : QObject(preference), preference_(preference) {}

    Q_SLOT void settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
    {
        if (group == interfaceGroup && key == animationsKey) {
            preference_->applyAnimationsSetting(value.variant());
        } else if (group == kdeGroup && key == animationFactorKey) {
            preference_->applyAnimationDurationFactor(value.variant());
        }
    }

private:
    MotionPreference* preference_;
};

} // namespace

MotionPreference::MotionPreference(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribing comes before the reads, so a change made between the two steps is not missed.
    // The SLOT text is matched at run time and must name the slot's exact parameter types.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                new PortalSettingsListener(this), SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(bus, interfaceGroup, animationsKey, &MotionPreference::applyAnimationsSetting);
    read(bus, kdeGroup, animationFactorKey, &MotionPreference::applyAnimationDurationFactor);
}

void MotionPreference::read(QDBusConnection& bus, const QString& group, const QString& key, void (MotionPreference::*apply)(const QVariant&))
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    message << group << key;
    // Being a child of this object, a watcher still waiting is destroyed with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, apply](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QVariant> reply = *call;
        // An error reply, such as for a key the desktop does not have, leaves that flag as it was.
        if (!reply.isError()) {
            (this->*apply)(reply.value());
        }
        call->deleteLater();
    });
}

void MotionPreference::applyAnimationsSetting(const QVariant& value)
{
    const QVariant setting = unwrapped(value);
    if (setting.userType() != QMetaType::Bool) {
        return;
    }
    animationsOff_ = !setting.toBool();
    update();
}

void MotionPreference::applyAnimationDurationFactor(const QVariant& value)
{
    // A number, or its text as the KDE portal may hand it over; anything else changes nothing.
    const QVariant setting = unwrapped(value);
    bool isNumber = false;
    double factor = 1;
    if (setting.userType() == QMetaType::QString) {
        factor = setting.toString().trimmed().toDouble(&isNumber);
    } else if (setting.userType() != QMetaType::Bool) {
        // Bools are kept out because QVariant would convert false to 0, which would count as
        // instant animations.
        factor = setting.toDouble(&isNumber);
    }
    if (!isNumber) {
        return;
    }
    // Only zero counts: "0" or 0.0 sets the flag, 0.5 clears it.
    animationsInstant_ = factor == 0;
    update();
}

void MotionPreference::update()
{
    // With animations off, a factor going from 0 to 1 leaves the result true and emits nothing.
    const bool reduce = animationsOff_ || animationsInstant_;
    if (reduce != reduceMotion_) {
        reduceMotion_ = reduce;
        Q_EMIT reduceMotionChanged();
    }
}

} // namespace Vantrel::Desktop

#include "MotionPreference.moc"
