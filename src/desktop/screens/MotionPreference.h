#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>

class QDBusConnection;
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// Whether the user asked the desktop for less motion (QML singleton `MotionPreference`): GNOME's
/// "enable-animations" of "org.gnome.desktop.interface" set to false, or KDE's
/// "AnimationDurationFactor" of "org.kde.kdeglobals.KDE" set to 0, read through the settings
/// portal on the session bus and followed through its change signal. Without a session bus, a
/// portal or either setting, motion stays on.
class MotionPreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged FINAL)

public:
    explicit MotionPreference(QObject* parent = nullptr);

    bool reduceMotion() const noexcept { return reduceMotion_; }
    Q_SIGNAL void reduceMotionChanged();

    /// Takes a value of the setting as the portal gives it (possibly wrapped in variants):
    /// false turns motion off, true on; anything else changes nothing.
    void applyAnimationsSetting(const QVariant& value);
    /// Takes KDE's animation speed factor (a number, or its text): 0 turns motion off, any
    /// other number on; anything else changes nothing.
    void applyAnimationDurationFactor(const QVariant& value);

private:
    void read(QDBusConnection& bus, const QString& group, const QString& key, void (MotionPreference::*apply)(const QVariant&));
    void update();

    bool animationsOff_ = false;
    bool animationsInstant_ = false;
    bool reduceMotion_ = false;
};

} // namespace Vantrel::Desktop
