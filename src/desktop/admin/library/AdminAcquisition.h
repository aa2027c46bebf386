#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// The acquisition pages' fixed values for QML.
class AdminAcquisition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// {value, title, symbol} of the download history's categories, in order.
    Q_INVOKABLE static QVariantList historyCategories();
};

} // namespace Vantrel::Desktop
