#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// The people and system pages' texts for QML (singleton `AdminPeopleText`), over
/// `AdminPeopleRules`. An optional value comes in as a QVariant: null or undefined is absent.
class AdminPeopleText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Confirmation { AdminAccess, Deletion, PasswordReset };
    Q_ENUM(Confirmation)

    explicit AdminPeopleText(QObject* parent = nullptr);

    /// {title, subtitle, symbol, badge}; badge is empty for a person who is not an administrator.
    Q_INVOKABLE static QVariantMap personRow(const QString& email, const QVariant& displayName, bool isAdmin);
    Q_INVOKABLE static QString episodeContext(const QVariant& title, const QVariant& season, const QVariant& episode);
    Q_INVOKABLE static QString deviceSymbol(const QVariant& label);
    Q_INVOKABLE static QString progressTime(qint64 seconds);
    Q_INVOKABLE static QString runtimeText(const QVariant& minutes);
    /// The count grouped in the application's locale, or "Not recorded".
    Q_INVOKABLE static QString counterText(const QVariant& count);
    /// The host of the address, else the address as written (an invalid one too).
    Q_INVOKABLE static QString serverName(const QString& baseURL);
    Q_INVOKABLE static QStringList confirmationLines(Vantrel::Desktop::AdminPeopleText::Confirmation confirmation, const QVariant& email);
};

} // namespace Vantrel::Desktop
