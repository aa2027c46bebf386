// One palette in every item: what a plain item (a `Rectangle`, a `Text`, an `Item` drawing a
// symbol) reads as a palette role is what a control reads, for every role the views read, so
// the views draw one accent and one set of text colours whichever kind of item draws them.

#include "support/quick/QuickHarness.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const QUrl host(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/PaletteRolesHost.qml"));

/// Every palette role a view reads (`palette.highlight`, `row.palette.windowText`, …).
std::set<QString> rolesTheViewsRead()
{
    std::set<QString> roles;
    const QRegularExpression read(QStringLiteral(R"(\bpalette\.([a-z][A-Za-z]*)\b)"));
    QDirIterator views(QStringLiteral(":/qt/qml/Vantrel/Desktop"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (views.hasNext()) {
        QFile file(views.next());
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = read.globalMatch(text); match.hasNext();) {
            const QString role = match.next().captured(1);
            // The colour groups are not roles: `palette.disabled.text` reads the role after them.
            if (role != QLatin1String("active") && role != QLatin1String("inactive") && role != QLatin1String("disabled")) {
                roles.insert(role);
            }
        }
    }
    return roles;
}

QColor roleColor(QQuickItem* root, QQuickItem* item, const char* group, const QString& role)
{
    QVariant result;
    QMetaObject::invokeMethod(root, "roleColor", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant::fromValue(item)),
                              Q_ARG(QVariant, QString::fromLatin1(group)), Q_ARG(QVariant, role));
    return result.value<QColor>();
}

TEST(OnePalette, APlainItemReadsEveryRoleTheViewsUseAsAControlDoes)
{
    const std::set<QString> roles = rolesTheViewsRead();
    // The roles a view's accent and texts come from are among them (the scan found the views).
    for (const char* role : {"highlight", "windowText", "text", "buttonText", "window"}) {
        EXPECT_TRUE(roles.contains(QString::fromLatin1(role))) << role;
    }

    QuickTest::QuickHarness harness;
    QQuickItem* root = harness.load(host);
    ASSERT_NE(root, nullptr);
    QQuickItem* label = harness.findItem(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    for (const char* name : {"plain item", "plain rectangle", "plain text", "plain rectangle in a pane", "pane", "button",
                             "item delegate", "bar chart"}) {
        QQuickItem* item = harness.findItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        for (const char* group : {"active", "inactive", "disabled"}) {
            for (const QString& role : roles) {
                const QColor read = roleColor(root, item, group, role);
                const QColor control = roleColor(root, label, group, role);
                ASSERT_TRUE(control.isValid()) << role.toStdString() << " is not a palette role";
                EXPECT_EQ(read.name(QColor::HexArgb).toStdString(), control.name(QColor::HexArgb).toStdString())
                    << name << ": " << group << " " << role.toStdString();
            }
        }
    }
    // The chart draws its bars in the controls' accent.
    QQuickItem* chart = harness.findItem(QStringLiteral("bar chart"));
    EXPECT_EQ(chart->property("barColor").value<QColor>(), roleColor(root, label, "active", QStringLiteral("highlight")));
}

} // namespace
