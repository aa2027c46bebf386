/*
 * Converts acquisition data into Qt values for QML and opens links on the desktop. Records become
 * JSON text, poster sources become pairs of texts, and the history categories become a list of
 * maps. The wording and the link rule come from the acquisition page rules, so QML does not decide
 * them again.
 */
#include "desktop/admin/library/AdminAcquisition.h"

#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"
#include "client/domain/entities/admin/TorrentDownload.h"
#include "desktop/admin/library/AcquisitionPageRules.h"
#include "network/coding/JSONCoder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <exception>

namespace Vantrel::Desktop {
namespace {

template <class Record>
QString acquisitionRecordText(const Record& record)
{
    // A failed encoding must not reach the page as an exception, so it becomes a readable
    // placeholder.
    try {
        const VantrelNetwork::Data data =
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase)
                .encode(record);
        return QString::fromStdString(data.bytes());
    } catch (const std::exception&) {
        return QCoreApplication::translate("AdminConsole", "Not recorded");
    }
}

} // namespace

std::pair<QString, QString> adminPosterParts(const std::optional<AdminPosterSource>& source)
{
    if (!source) {
        return {};
    }
    const QString described = QString::fromStdString(source->description());
    // Only the first colon splits the text: "tmdbMovie:603" gives "tmdbMovie" and "603", and any
    // later colon stays in the id.
    const qsizetype colon = described.indexOf(u':');
    return {described.left(colon), described.mid(colon + 1)};
}

QString adminAcquisitionRecord(const TorrentDownload& job)
{
    return acquisitionRecordText(job);
}

QString adminAcquisitionRecord(const RorAravItem& item)
{
    return acquisitionRecordText(item);
}

QVariantList AdminAcquisition::historyCategories()
{
    namespace Rules = AcquisitionPageRules;
    QVariantList categories;
    for (const TorrentDownload::Status status : Rules::historyCategories) {
        const std::string_view value = Rules::categoryRouteValue(status);
        const std::string_view symbol = Rules::historySymbol(status);
        categories << QVariantMap{
            {"value", QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()))},
            {"title", QString::fromStdString(
                          TorrentDownloadDetailViewModel::statusTitle(status, TorrentDownload::StatusSeverity::normal))},
            {"symbol", QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size()))}};
    }
    return categories;
}

bool AdminAcquisition::openLink(const QString& value)
{
    // The rule is checked on the raw text, before parsing could alter it. Strict parsing must then
    // succeed too, and only after that is the desktop asked to open the link.
    if (!AcquisitionPageRules::opensLink(value.toStdString())) {
        return false;
    }
    const QUrl url(value, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace Vantrel::Desktop
