#include "desktop/admin/library/AdminAcquisition.h"

#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "desktop/admin/library/AcquisitionPageRules.h"

namespace Vantrel::Desktop {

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

} // namespace Vantrel::Desktop
