// Reduce motion from the desktop portal's settings: GNOME's "enable-animations" and KDE's
// "AnimationDurationFactor", read at start and followed through the change signal, against a
// fake portal on a session bus of the test's own (dbus-run-session); no portal leaves motion on.

#include "desktop/screens/MotionPreference.h"
#include "support/PrivateSessionBus.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusVariant>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace MotionPreferenceTests {

using Vantrel::Desktop::MotionPreference;

constexpr const char* busMarker = "VANTREL_MOTION_PREFERENCE_BUS";
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");

/// The settings portal with the values a test gives it, on a connection of its own.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(std::map<std::pair<QString, QString>, QVariant> values)
        : values_(std::move(values)), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")))
    {
        bus_.registerObject(portalPath, this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakePortal() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus_.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    void change(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus_.send(signal);
    }

public Q_SLOTS:
    /// Answers as the portal's deprecated Read does: the value inside a second variant.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const auto found = values_.find({group, key});
        if (found == values_.end()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(found->second)));
    }

private:
    std::map<std::pair<QString, QString>, QVariant> values_;
    QDBusConnection bus_;
};

/// Waits (at most 5 s) until the preference's reads of the portal are answered and applied: each
/// read is a pending call of its own, gone once its answer was taken.
bool readsApplied(const MotionPreference& motion)
{
    return QTest::qWaitFor([&] { return motion.findChildren<QDBusPendingCallWatcher*>().isEmpty(); }, 5000);
}

TEST(MotionPreference, FollowsTheGnomeAndKdeSettingsOfTheDesktopPortal)
{
    if (!Vantrel::Testing::onPrivateSessionBus(busMarker)) {
        Vantrel::Testing::runCurrentTestOnPrivateSessionBus(busMarker);
        return;
    }
    {
        MotionPreference noPortal;
        ASSERT_TRUE(readsApplied(noPortal));
        EXPECT_FALSE(noPortal.reduceMotion()) << "no portal: motion stays on";
    }

    struct Case {
        const char* name;
        std::optional<QVariant> enableAnimations;
        std::optional<QVariant> durationFactor;
        bool reduces;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, false},
        {"GNOME animations off", QVariant(false), std::nullopt, true},
        {"GNOME animations on", QVariant(true), std::nullopt, false},
        {"KDE instant animations", std::nullopt, QVariant(0.0), true},
        {"KDE factor as text", std::nullopt, QVariant(QStringLiteral("0")), true},
        {"KDE slower animations", std::nullopt, QVariant(0.5), false},
        {"KDE factor unreadable", std::nullopt, QVariant(QStringLiteral("fast")), false},
        {"either one asks for less", QVariant(true), QVariant(0.0), true},
    };
    for (const Case& c : cases) {
        std::map<std::pair<QString, QString>, QVariant> values;
        if (c.enableAnimations) {
            values[{gnome, QStringLiteral("enable-animations")}] = *c.enableAnimations;
        }
        if (c.durationFactor) {
            values[{kde, QStringLiteral("AnimationDurationFactor")}] = *c.durationFactor;
        }
        FakePortal portal(values);
        MotionPreference motion;
        ASSERT_TRUE(readsApplied(motion)) << c.name;
        EXPECT_EQ(motion.reduceMotion(), c.reduces) << c.name;
    }

    // Changes arrive through the portal's signal; other keys change nothing.
    FakePortal portal({{{gnome, QStringLiteral("enable-animations")}, QVariant(true)}});
    MotionPreference motion;
    ASSERT_TRUE(readsApplied(motion));
    QSignalSpy changed(&motion, &MotionPreference::reduceMotionChanged);
    portal.change(gnome, QStringLiteral("enable-animations"), QVariant(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motion.reduceMotion(); }, 5000));
    portal.change(gnome, QStringLiteral("cursor-size"), QVariant(48));
    portal.change(kde, QStringLiteral("AnimationDurationFactor"), QVariant(0.0));
    portal.change(gnome, QStringLiteral("enable-animations"), QVariant(true));
    // The portal's answers to a later reader's reads follow these signals on the same
    // connection: once they are applied, the signals were heard.
    MotionPreference later;
    ASSERT_TRUE(readsApplied(later));
    EXPECT_TRUE(motion.reduceMotion()) << "KDE's factor still asks for less";
    portal.change(kde, QStringLiteral("AnimationDurationFactor"), QVariant(1.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !motion.reduceMotion(); }, 5000));
    EXPECT_EQ(changed.count(), 2);
}

} // namespace MotionPreferenceTests

#include "motion_preference_test.moc"
