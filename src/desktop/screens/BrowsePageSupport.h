#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// What the browse pages ask of C++ (QML singleton `BrowsePageSupport`): the paging footer's
/// row and the pictures of the genre and list cards.
class BrowsePageSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BrowsePageSupport(QObject* parent = nullptr);

    /// The footer under a paged list: {shown, indicator ("none", "progress", "checkmark"),
    /// message, count}, texts localized. `totalCount` is a whole number, or null when unknown.
    Q_INVOKABLE static QVariantMap paginationRow(bool isLoading, bool hasMore, int itemCount, bool hasError,
                                                 const QVariant& totalCount);
    /// The bundled picture of a card's asset name; empty when there is none of that name.
    Q_INVOKABLE static QUrl cardPicture(const QString& assetName);
};

} // namespace Vantrel::Desktop
