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
    explicit PortalSettingsListener(MotionPreference* preference) : QObject(preference), preference_(preference) {}

    Q_SLOT void settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
    {
        if (group == interfaceGroup && key == animationsKey) {
            preference_->applyAnimationsSetting(value.variant());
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
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                new PortalSettingsListener(this), SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << interfaceGroup << animationsKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QVariant> reply = *call;
        if (!reply.isError()) {
            applyAnimationsSetting(reply.value());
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
    const bool reduce = !setting.toBool();
    if (reduce != reduceMotion_) {
        reduceMotion_ = reduce;
        Q_EMIT reduceMotionChanged();
    }
}

} // namespace Vantrel::Desktop

#include "MotionPreference.moc"
