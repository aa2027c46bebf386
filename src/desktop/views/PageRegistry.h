#pragma once

// Which page shows a route: one row per route kind (or root destination), each with its QML
// page and the factory of its screen adapter. Routes whose screen is not built yet show the
// placeholder page.

#include "desktop/views/NavigationHost.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace Vantrel::Desktop {

/// The page of a route whose screen is not built yet (property `route`: the route's key).
inline const QUrl placeholderPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/PlaceholderPage.qml")};

/// Route → page. `keyOf` names a route's row (its kind's name, or its destination's); a row
/// gives the page URL and, for a page with a screen, the factory of its adapter for that route
/// (the host showing the page owns the adapter). Copies share nothing but the rows' functions.
template <class R>
class PageRegistry {
public:
    using MakeAdapter = std::function<std::unique_ptr<QObject>(const R&)>;

    explicit PageRegistry(std::function<std::string(const R&)> keyOf) : keyOf_(std::move(keyOf)) {}

    /// Shows routes under `key` on `page`, with an adapter from `makeAdapter` when given.
    PageRegistry& add(std::string key, QUrl page, MakeAdapter makeAdapter = {})
    {
        rows_.insert_or_assign(std::move(key), Row{std::move(page), std::move(makeAdapter)});
        return *this;
    }

    bool contains(const R& route) const { return rows_.contains(keyOf_(route)); }

    /// The page of `route`: its row's page and a new adapter, else the placeholder naming it.
    NavigationPage page(const R& route) const
    {
        std::string key = keyOf_(route);
        const auto row = rows_.find(key);
        if (row == rows_.end()) {
            return NavigationPage(placeholderPageURL, {{QStringLiteral("route"), QString::fromStdString(key)}});
        }
        return NavigationPage(row->second.page, {}, row->second.makeAdapter ? row->second.makeAdapter(route) : nullptr);
    }

    /// The registry as a builder for `bindNavigationHost` and `bindRootSelectionHost`.
    std::function<NavigationPage(const R&)> builder() const
    {
        return [registry = *this](const R& route) { return registry.page(route); };
    }

private:
    struct Row {
        QUrl page;
        MakeAdapter makeAdapter;
    };
    std::function<std::string(const R&)> keyOf_;
    std::unordered_map<std::string, Row> rows_;
};

} // namespace Vantrel::Desktop
