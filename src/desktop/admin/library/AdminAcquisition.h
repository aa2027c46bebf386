#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel {
class AdminPosterSource;
struct RorAravItem;
struct TorrentDownload;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// A job or release as the technical-details viewer shows it: JSON with the server's keys and
/// ISO 8601 dates; "Not recorded" when it cannot be written (a value JSON cannot hold).
QString adminAcquisitionRecord(const TorrentDownload& job);
QString adminAcquisitionRecord(const RorAravItem& item);

/// A poster source as the poster view takes it: its kind and id ("tmdbMovie", "603"); two empty
/// texts for none.
std::pair<QString, QString> adminPosterParts(const std::optional<AdminPosterSource>& source);

/// The acquisition pages' fixed values for QML.
class AdminAcquisition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// {value, title, symbol} of the download history's categories, in order.
    Q_INVOKABLE static QVariantList historyCategories();
    /// The one way the acquisition pages open a link: only an http, https or magnet value (the
    /// link rule) goes to the desktop's handler for its scheme, as written. False when refused
    /// or when no handler took it.
    Q_INVOKABLE static bool openLink(const QString& value);
};

/// What the download history page needs of the console: opening a category by its raw status.
class AdminDownloadHistoryLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin console makes its pages.")

public:
    /// `openCategory` receives the category's raw status value.
    explicit AdminDownloadHistoryLinks(std::function<void(const std::string&)> openCategory, QObject* parent = nullptr)
        : QObject(parent), openCategory_(std::move(openCategory))
    {
    }

    Q_INVOKABLE void openCategory(const QString& value) const
    {
        if (openCategory_) {
            openCategory_(value.toStdString());
        }
    }

private:
    std::function<void(const std::string&)> openCategory_;
};

} // namespace Vantrel::Desktop
