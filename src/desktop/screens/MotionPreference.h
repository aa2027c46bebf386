#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// Whether the user asked the desktop for less motion (QML singleton `MotionPreference`): the
/// desktop's "enable-animations" setting of "org.gnome.desktop.interface", read through the
/// settings portal on the session bus and followed through its change signal. Without a
/// session bus, a portal or the setting, motion stays on.
class MotionPreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    explicit MotionPreference(QObject* parent = nullptr);

    bool reduceMotion() const noexcept { return reduceMotion_; }
    Q_SIGNAL void reduceMotionChanged();

    /// Takes a value of the setting as the portal gives it (possibly wrapped in variants):
    /// false turns motion off, true on; anything else changes nothing.
    void applyAnimationsSetting(const QVariant& value);

private:
    bool reduceMotion_ = false;
};

} // namespace Vantrel::Desktop
