#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "desktop/components/MacManagementTileStyle.h"

namespace Vantrel::Desktop {

/// What the shared library components ask of C++ (QML singleton `MacComponents`): the layout
/// rules, artwork addresses and sizes, the cards' texts, snapshot mode, and opening a link from data.
class MacComponents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MacComponents(QObject* parent = nullptr);

    Q_INVOKABLE static double gutter(double width);
    Q_INVOKABLE static double viewportWidth(double pageWidth);
    Q_INVOKABLE static int columnCount(double width, double itemWidth, double spacing);
    /// `itemCount` below 1 means none.
    Q_INVOKABLE static int balancedColumns(double width, double minimum, double spacing, int itemCount);
    Q_INVOKABLE static double itemWidth(double width, int columns, double spacing, double limit);
    Q_INVOKABLE static double heroHeight(double width, double height);
    /// An empty size when there is no usable image size.
    Q_INVOKABLE static QSizeF heroLogoSize(QSizeF imageSize, double maxWidth);

    /// Snapshot mode: "ARCHITECTURE_SNAPSHOT_TESTING" is exactly "1", read at each call.
    Q_INVOKABLE static bool snapshotTesting();

    /// The address of a movie-database picture of a path at a size ("w342"), or empty.
    Q_INVOKABLE static QString tmdbImageURL(const QString& path, const QString& size);
    /// The artwork of a path for a width-to-height ratio: the picture size of that ratio.
    Q_INVOKABLE static QString artworkURL(const QString& path, double aspectRatio);
    Q_INVOKABLE static QSizeF artworkPixelSize(double aspectRatio);
    /// The video site's thumbnail of a key, or empty.
    Q_INVOKABLE static QString videoThumbnailURL(const QString& key);
    /// The video site's watch page of a key.
    Q_INVOKABLE static QString videoWatchURL(const QString& key);

    Q_INVOKABLE static QString runtimeText(int minutes);
    Q_INVOKABLE static QString episodeText(int season, int episode);
    /// "Watched" without a date, else the date alone in the abbreviated form of the
    /// application's locale (`deviceLocaleIdentifier`: "Mar 5, 2024", "5. März 2024").
    Q_INVOKABLE static QString watchedDateText(const QVariant& date);
    static QString watchedDateText(const QVariant& date, const QLocale& locale);
    /// A count in the current locale's digits with its grouping ("12,345" in en_US).
    Q_INVOKABLE static QString countText(qint64 value);
    static QString countText(qint64 value, const QLocale& locale);

    /// The identifier a rail keeps its offset under on a page.
    Q_INVOKABLE static QString railPositionIdentifier(const QString& pageIdentifier, const QString& railIdentifier);

    /// Asks a list model for its next page when it can fetch more now; whether it asked.
    Q_INVOKABLE static bool fetchMoreIfPossible(QObject* model);

    /// Writes the text to the clipboard and reads it back; whether it holds the text now.
    Q_INVOKABLE static bool copyText(const QString& text);
    /// Whether chips of these widths, `spacing` apart, fit one line of `available`.
    Q_INVOKABLE static bool chipsFitOneLine(const QVariantList& widths, double spacing, double available);
    /// Whether an overview measured `fullHeight` high in full and `collapsedHeight` high cut to
    /// its line limit needs its "Read More" control.
    Q_INVOKABLE static bool overviewHasOverflow(double fullHeight, double collapsedHeight);
    /// An episode row of `width` whose information is `informationHeight` high: {wide, width,
    /// height, still, information}, the last two as {x, y, width, height} within the row.
    Q_INVOKABLE static QVariantMap episodeRowGeometry(double width, double informationHeight);
    /// The width an episode row's information is laid out in.
    Q_INVOKABLE static double episodeInformationWidth(double width);
    /// The rating control's choices, each {label, value}: "Not rated" (0), then 1 to 10 in the
    /// current locale's digits.
    Q_INVOKABLE static QVariantList ratingChoices();
    /// What picking a choice asks for: "clear" (0), "set" (1 to 10), or "" for anything else.
    Q_INVOKABLE static QString ratingPick(int value);
    /// The feedback values of a recommended title, as sent, in the order menus offer them.
    Q_INVOKABLE static QStringList recommendationFeedbackValues();

    /// The four styles of the personal area in order, as `managementTileStyle` gives them.
    Q_INVOKABLE static QVariantList managementTileStyles();
    /// One style: {route (its content route's kind name), title (localized), iconName,
    /// assetName, start, end (colours)}.
    static QVariantMap managementTileStyle(MacManagementTileStyle style);

    /// Whether a link from data may be opened: http and https only.
    Q_INVOKABLE static bool isOpenableLink(const QString& url);
    /// Opens an openable link in the user's browser; false (and nothing opened) for any other.
    Q_INVOKABLE static bool openLink(const QString& url);
};

} // namespace Vantrel::Desktop
