/*
 * Gives QML one place to reach the Qt-free rules: arguments are turned into standard types, a rule
 * function decides, and its answer is turned back into a Qt value. The methods are static and keep
 * nothing between calls, so they can be called in any order. A few do their work on Qt itself:
 * asking a model for more rows, writing the clipboard and opening a link. Where a rule answers
 * with "none", QML gets an empty string or an empty size, which it must test for.
 */
#include "desktop/components/MacComponents.h"

#include "client/config/DeviceLocale.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/downloads/SnapshotAssetSupport.h"
#include "client/presentation/detail/MovieDetailPageRules.h"
#include "client/presentation/detail/ShowDetailPageRules.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/components/MacCardRules.h"
#include "desktop/components/MacDetailRules.h"
#include "desktop/components/MacLayoutMetrics.h"
#include "desktop/components/MacRailScrolling.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

#include <cmath>

namespace Vantrel::Desktop {

namespace {

QString qtText(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> pathOf(const QString& path)
{
    // QML hands over an empty string where there is no path, so empty becomes "no value" here.
    return path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString());
}

} // namespace

MacComponents::MacComponents(QObject* parent) : QObject(parent) {}

double MacComponents::gutter(double width) { return MacLayoutMetrics::gutter(width); }
double MacComponents::viewportWidth(double pageWidth) { return MacLayoutMetrics::pageViewportWidth(pageWidth); }
int MacComponents::columnCount(double width, double itemWidth, double spacing)
{
    return MacLayoutMetrics::columnCount(width, itemWidth, spacing);
}
int MacComponents::balancedColumns(double width, double minimum, double spacing, int itemCount)
{
    // An int from QML cannot be absent, so a count below 1 stands for "not known" and the columns
    // are then not balanced.
    return MacLayoutMetrics::balancedColumns(width, minimum, spacing, itemCount >= 1 ? std::optional<int>(itemCount) : std::nullopt);
}
double MacComponents::itemWidth(double width, int columns, double spacing, double limit)
{
    return MacLayoutMetrics::itemWidth(width, columns, spacing, limit);
}
double MacComponents::heroHeight(double width, double height) { return MacLayoutMetrics::heroHeight(width, height); }

QSizeF MacComponents::heroLogoSize(QSizeF imageSize, double maxWidth)
{
    // A default QSizeF has sides of -1, which the rule refuses just as it does 0.
    const auto box = MacLayoutMetrics::heroLogoSize(MacLayoutMetrics::Size{imageSize.width(), imageSize.height()}, maxWidth);
    // The empty result is an invalid QSizeF with sides of -1, not 0, so a caller should test for a
    // size above 0.
    return box ? QSizeF(box->width, box->height) : QSizeF();
}

bool MacComponents::snapshotTesting()
{
    const std::optional<std::string> value = processEnvironment()(SnapshotAssetSupport::snapshotTestingVariable);
    return value && *value == "1";
}

QString MacComponents::tmdbImageURL(const QString& path, const QString& size)
{
    return addressText(SnapshotAssetSupport::tmdbImageURL(pathOf(path), size.toStdString()));
}

QString MacComponents::artworkURL(const QString& path, double aspectRatio)
{
    // The ratio only picks the size name: 0.67 asks for "w342", 1.78 for "w780".
    return tmdbImageURL(path, qtText(MacCardRules::remoteImageSize(aspectRatio)));
}

QSizeF MacComponents::artworkPixelSize(double aspectRatio)
{
    const MacCardRules::PixelSize size = MacCardRules::targetPixelSize(aspectRatio);
    return QSizeF(size.width, size.height);
}

QString MacComponents::videoThumbnailURL(const QString& key)
{
    return addressText(SnapshotAssetSupport::youTubeThumbnailURL(key.toStdString()));
}

QString MacComponents::videoWatchURL(const QString& key)
{
    return qtText(MacCardRules::videoSiteWatchAddress(key.toStdString()));
}

QString MacComponents::runtimeText(int minutes) { return qtText(MacCardRules::runtime(minutes)); }
QString MacComponents::episodeText(int season, int episode) { return qtText(MacCardRules::episode(season, episode)); }

QString MacComponents::watchedDateText(const QVariant& date)
{
    // The application's locale (the user's language list first), not the process's.
    return watchedDateText(date, QLocale(QString::fromStdString(deviceLocaleIdentifier())));
}

QString MacComponents::watchedDateText(const QVariant& date, const QLocale& locale)
{
    const QDateTime moment = date.toDateTime();
    // Both checks are needed: a null variant has no date, while a value that cannot be converted,
    // such as ordinary text, gives an invalid QDateTime.
    if (date.isNull() || !moment.isValid()) {
        return tr("Watched");
    }
    // The abbreviated style: the month's short name, the day and the year ("Mar 5, 2025").
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Starting from the locale's long format keeps its own order of day, month and year. In en_US
    // "dddd, MMMM d, yyyy" becomes "MMM d, yyyy" once the weekday is removed below.
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The weekday goes together with its separator, either a comma and a space or a space alone,
    // so that the text does not begin with a leftover.
    format.remove(QStringLiteral("dddd, "));
    format.remove(QStringLiteral("dddd "));
    return locale.toString(moment.date(), format);
}

// A default QLocale is the one set by QLocale::setDefault, or the system's when none was set;
// watchedDateText asks for the device locale instead.
QString MacComponents::countText(qint64 value) { return countText(value, QLocale()); }

QString MacComponents::countText(qint64 value, const QLocale& locale)
{
    return locale.toString(value);
}

QString MacComponents::railPositionIdentifier(const QString& pageIdentifier, const QString& railIdentifier)
{
    return qtText(MacRailScrolling::positionIdentifier(pageIdentifier.toStdString(), railIdentifier.toStdString()));
}

bool MacComponents::fetchMoreIfPossible(QObject* model)
{
    // The cast gives null for a null object and for one that is not an item model, so both end in
    // false.
    auto* list = qobject_cast<QAbstractItemModel*>(model);
    if (!list || !list->canFetchMore({})) {
        return false;
    }
    // True means only that the request was made; the model may add its rows later.
    list->fetchMore({});
    return true;
}

bool MacComponents::copyText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    // Clearing first keeps the check below honest: if the clipboard already held this same text, a
    // failed write would otherwise look like a success.
    clipboard->clear();
    clipboard->setText(text);
    return clipboard->text() == text;
}

bool MacComponents::chipsFitOneLine(const QVariantList& widths, double spacing, double available)
{
    std::vector<double> chipWidths;
    for (const QVariant& width : widths) {
        // An entry that is not a number counts as a width of 0, but its spacing is still added.
        chipWidths.push_back(width.toDouble());
    }
    return MacDetailRules::chipArrangement(chipWidths, spacing, available) == MacDetailRules::ChipArrangement::oneLine;
}

bool MacComponents::overviewHasOverflow(double fullHeight, double collapsedHeight)
{
    return MovieDetailPageRules::hasOverflow(fullHeight, collapsedHeight);
}

QVariantMap MacComponents::episodeRowGeometry(double width, double informationHeight)
{
    const ShowDetailPageRules::EpisodeRowGeometry geometry = ShowDetailPageRules::episodeRowGeometry(width, informationHeight);
    // The parts become nested maps, so QML can read them as still.x or information.height.
    const auto rect = [](const ShowDetailPageRules::RowRect& part) {
        return QVariantMap{{QStringLiteral("x"), part.x},
                           {QStringLiteral("y"), part.y},
                           {QStringLiteral("width"), part.width},
                           {QStringLiteral("height"), part.height}};
    };
    return {{QStringLiteral("wide"), geometry.isWide},
            {QStringLiteral("width"), geometry.width},
            {QStringLiteral("height"), geometry.height},
            {QStringLiteral("still"), rect(geometry.still)},
            {QStringLiteral("information"), rect(geometry.information)}};
}

double MacComponents::episodeInformationWidth(double width)
{
    // The given width is first turned into the row's width, as the information takes only part of
    // the row. A height measured at this width is what episodeRowGeometry expects as
    // informationHeight.
    return ShowDetailPageRules::episodeInformationWidth(ShowDetailPageRules::episodeRowWidth(width));
}

QVariantList MacComponents::ratingChoices()
{
    QVariantList choices;
    for (const MacDetailRules::RatingChoice& choice : MacDetailRules::ratingChoices()) {
        QVariantMap map;
        // The label is built again from the value, because the rule's own label is plain English
        // text and digits; here it follows the translation and the locale.
        map.insert(QStringLiteral("label"), choice.value == 0 ? tr("Not rated") : countText(choice.value));
        map.insert(QStringLiteral("value"), choice.value);
        choices << map;
    }
    return choices;
}

QString MacComponents::ratingPick(int value)
{
    // The rule decides which values are allowed, so 11 or -1 gives an empty string. Only the kind
    // is returned, as the caller already has the value.
    const std::optional<MacDetailRules::RatingPick> pick = MacDetailRules::ratingPick(value);
    if (!pick) {
        return {};
    }
    return pick->kind == MacDetailRules::RatingPick::Kind::clear ? QStringLiteral("clear") : QStringLiteral("set");
}

QVariantList MacComponents::managementTileStyles()
{
    QVariantList styles;
    for (const MacManagementTileStyle style : allMacManagementTileStyles) {
        styles << managementTileStyle(style);
    }
    return styles;
}

QVariantMap MacComponents::managementTileStyle(MacManagementTileStyle style)
{
    const MacManagementTiles::TileStyleValues values = MacManagementTiles::values(style);
    auto text = [](std::string_view value) { return QString::fromLatin1(value.data(), static_cast<int>(value.size())); };
    auto color = [](const MacManagementTiles::TileColor& value) { return QColor::fromRgbF(value.red, value.green, value.blue); };
    // Only the title is localized. The route, icon and asset names are identifiers and must stay
    // the same in every language.
    return {{QStringLiteral("route"), text(values.route)},
            {QStringLiteral("title"), localizedText(std::string(values.title))},
            {QStringLiteral("iconName"), text(values.iconName)},
            {QStringLiteral("assetName"), text(values.assetName)},
            {QStringLiteral("start"), color(values.start)},
            {QStringLiteral("end"), color(values.end)}};
}

QStringList MacComponents::recommendationFeedbackValues()
{
    QStringList values;
    for (const RecommendationFeedbackValue value : RawValueCoding::allCases<RecommendationFeedbackValue>()) {
        // These are the raw values, not texts to show, so a menu needs its own labels for them.
        values << qtText(RawValueCoding::rawValue(value));
    }
    return values;
}

bool MacComponents::isOpenableLink(const QString& url)
{
    const QUrl link(url, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !link.host().isEmpty();
}

bool MacComponents::openLink(const QString& url)
{
    if (!isOpenableLink(url)) {
        return false;
    }
    // Parsed in the same mode as in isOpenableLink, so the address opened is the one that was
    // checked. The result tells whether the system took the request, not whether the page loaded.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

} // namespace Vantrel::Desktop
