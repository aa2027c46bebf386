/*
 * Turns paging state and card asset names into values QML can bind to. The paging rules are
 * applied by catalogPagination; the code here converts the inputs for it, then renders its enum
 * and message keys as strings and localized text. Neither method keeps state.
 */
#include "desktop/screens/BrowsePageSupport.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/screens/BrowsePageRules.h"

#include <QtCore/QFile>

#include <optional>

namespace Vantrel::Desktop {

BrowsePageSupport::BrowsePageSupport(QObject* parent) : QObject(parent) {}

QVariantMap BrowsePageSupport::paginationRow(bool isLoading, bool hasMore, int itemCount, bool hasError,
                                             const QVariant& totalCount)
{
    std::optional<std::int64_t> total;
    // A null, invalid or non-numeric value leaves the total empty, so an unknown count is never
    // passed on as 0.
    if (!totalCount.isNull() && totalCount.isValid()) {
        bool ok = false;
        const qint64 value = totalCount.toLongLong(&ok);
        if (ok) {
            total = value;
        }
    }
    const BrowsePages::CatalogPaginationRow row = BrowsePages::catalogPagination(isLoading, hasMore, itemCount, hasError, total);
    QString indicator = QStringLiteral("none");
    if (row.indicator == BrowsePages::FooterIndicator::progress) {
        indicator = QStringLiteral("progress");
    } else if (row.indicator == BrowsePages::FooterIndicator::checkmark) {
        indicator = QStringLiteral("checkmark");
    }
    QString count;
    if (row.count) {
        // The first arg fills the lowest-numbered marker of the localized text and the second
        // fills the next, so translations must number them in that order.
        count = localizedText(BrowsePages::titlesLoadedCountKey).arg(row.count->first).arg(row.count->second);
    }
    return {{QStringLiteral("shown"), row.isShown},
            {QStringLiteral("indicator"), indicator},
            {QStringLiteral("message"), row.messageKey.empty() ? QString() : localizedText(row.messageKey)},
            {QStringLiteral("count"), count},
            {QStringLiteral("separator"), QString::fromUtf8(BrowsePages::paginationSeparator)}};
}

QUrl BrowsePageSupport::cardPicture(const QString& assetName)
{
    const QString path = QStringLiteral(":/qt/qml/Vantrel/Desktop/cards/%1.png").arg(assetName);
    if (assetName.isEmpty() || !QFile::exists(path)) {
        return {};
    }
    // The path already starts with ":/", so the prefix yields "qrc:/qt/...", the URL form of the
    // same resource.
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace Vantrel::Desktop
