#pragma once

#include "client/presentation/admin/console/AdminNavigationRoute.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel::Desktop {

class AdminConsoleScreen;

/// One row of a section directory: its title and subtitle (English keys of the
/// "AdminDirectory" context), its symbol and the route it opens.
struct AdminDirectoryEntry {
    const char* title;
    const char* subtitle;
    std::string_view symbol;
    AdminNavigationRoute route;
};

/// The directory of the "library" or "activity" section, in its order; empty for any other.
std::vector<AdminDirectoryEntry> adminDirectoryEntries(std::string_view section);

/// What a console page without a model needs of the console: a section directory's rows and
/// their routes, and the way back, all under the console context the page was made for.
class AdminConsoleLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin console makes its pages.")
    Q_PROPERTY(QString section READ section CONSTANT FINAL)
    Q_PROPERTY(QVariantList entries READ entries CONSTANT FINAL)
    Q_PROPERTY(bool canReturn READ canReturn CONSTANT FINAL)

public:
    AdminConsoleLinks(AdminConsoleScreen* console, boost::uuids::uuid contextID, QString section, bool canReturn,
                      QObject* parent = nullptr);

    QString section() const { return section_; }
    /// Each row as title, subtitle, symbol and route (the route's identifier).
    QVariantList entries() const;
    bool canReturn() const { return canReturn_; }

    /// Opens the directory row at `index`.
    Q_INVOKABLE void open(int index);
    /// Steps the console back one page.
    Q_INVOKABLE void goBack();

private:
    QPointer<AdminConsoleScreen> console_;
    boost::uuids::uuid contextID_;
    QString section_;
    bool canReturn_;
};

} // namespace Vantrel::Desktop
