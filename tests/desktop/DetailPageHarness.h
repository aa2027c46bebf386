#pragma once

// What the detail page tests share: a page loaded into `DetailPageHost.qml` with its adapter,
// an action log on the host's observer scope, and the lookups and clicks the tests make.

#include "support/quick/QuickHarness.h"

#include "architecture/presentation/ViewModelActionObserving.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DetailPageTesting {

/// Each action a page's model took, by name and, where it has one, with its telemetry target
/// ("set_rating 7").
class DetailPageActionLog final : public Architecture::ViewModelActionObserving {
public:
    void submit(const Architecture::ViewModelActionObservation& observation) override
    {
        names.push_back(observation.actionName());
        actions.push_back(observation.actionName() + (observation.target() ? " " + *observation.target() : std::string()));
    }
    /// The actions named `action`, or named and targeted as `action` says.
    std::size_t count(const std::string& action) const
    {
        std::size_t found = 0;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            found += actions[i] == action || names[i] == action ? 1 : 0;
        }
        return found;
    }
    /// "name" or "name target", in order.
    std::vector<std::string> actions;
    std::vector<std::string> names;
};

/// A fixture derives from it, makes its adapter, then calls `open`; its destructor calls
/// `close` before it lets go of the adapter.
class DetailPageHarness {
public:
    explicit DetailPageHarness(QString identifier) : identifier(std::move(identifier)) {}
    DetailPageHarness(const DetailPageHarness&) = delete;
    DetailPageHarness& operator=(const DetailPageHarness&) = delete;
    ~DetailPageHarness() { close(); }

    void open(const QUrl& page, QObject* screen, int width, int height)
    {
        harness.view().resize(width, height);
        host = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DetailPageHost.qml")),
                            {{QStringLiteral("page"), page}, {QStringLiteral("screen"), QVariant::fromValue(screen)}});
        host->setWidth(width);
        qobject_cast<Desktop::ActionObserverScope*>(harness.find(QStringLiteral("observerScope")))->setObserver(log);
        qobject_cast<Desktop::ViewEnvironment*>(host)->setRefreshSequence(1);
        host->setProperty("ready", true);
        settle();
    }
    /// Deletes the page (once), telling the log of a failed test first.
    void close()
    {
        if (!host) {
            return;
        }
        if (::testing::Test::HasFailure()) {
            for (const std::string& action : log->actions) {
                std::cerr << "action: " << action << "\n";
            }
        }
        delete host;
        host = nullptr;
        QuickTest::pumpEvents();
    }

    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(60));
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QVariant property(const QString& name, const char* key) const
    {
        QObject* found = harness.find(name);
        return found ? found->property(key) : QVariant();
    }
    QString text(const QString& name) const { return property(name, "text").toString(); }
    /// Scrolls the item into view and clicks it.
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        QMetaObject::invokeMethod(item(identifier), "reveal", Q_ARG(QQuickItem*, target));
        settle();
        harness.click(target);
        settle();
    }
    void click(const QString& name)
    {
        ASSERT_NE(item(name), nullptr) << name.toStdString();
        click(item(name));
    }

    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<DetailPageActionLog> log = std::make_shared<DetailPageActionLog>();
    QuickTest::QuickHarness harness;
    QQuickItem* host = nullptr;
    QString identifier;
};

} // namespace Vantrel::DetailPageTesting
