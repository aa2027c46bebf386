#pragma once

#include "architecture/runtime/Spawn.h"

#include <QtCore/QObject>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
struct AdminPosterRequest;
class AdminPosterSource;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The path a console poster shows, and its load (`MacAdminPosterView`). A supplied path that is
/// not blank wins; else a valid source is resolved through the shared poster loader with the
/// catalogue lookup of the admin context above `item` (`ViewEnvironment`), on the server and
/// locale in force there. A load runs while `active` (the poster is shown) and the application is
/// active, and only while nothing is shown; leaving either state cancels it. A request the loader
/// refuses as too many asks again once there is room, while still wanted. Snapshot runs
/// ("ARCHITECTURE_SNAPSHOT_TESTING" exactly "1") load nothing and show the supplied path or the
/// source's entry of `fixturePaths` (keyed "tmdbMovie:603", "libraryShow:<uuid>").
///
/// A source is `sourceKind` ("tmdbMovie", "tmdbShow", "libraryMovie", "libraryShow"; anything
/// else is none) and `sourceId` (the movie-database number or the library UUID).
class AdminPosterLoad : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString sourceKind READ sourceKind WRITE setSourceKind NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY inputsChanged FINAL)
    /// A known path; empty for none.
    Q_PROPERTY(QString posterPath READ posterPath WRITE setPosterPath NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QVariantMap fixturePaths READ fixturePaths WRITE setFixturePaths NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString displayedPath READ displayedPath NOTIFY displayedPathChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)

public:
    explicit AdminPosterLoad(QObject* parent = nullptr);
    ~AdminPosterLoad() override;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    const QString& sourceKind() const noexcept { return sourceKind_; }
    void setSourceKind(const QString& kind);
    const QString& sourceId() const noexcept { return sourceId_; }
    void setSourceId(const QString& id);
    const QString& posterPath() const noexcept { return posterPath_; }
    void setPosterPath(const QString& path);
    bool active() const noexcept { return active_; }
    void setActive(bool active);
    const QVariantMap& fixturePaths() const noexcept { return fixturePaths_; }
    void setFixturePaths(const QVariantMap& paths);
    const QString& displayedPath() const noexcept { return displayedPath_; }
    bool loading() const noexcept { return loadTask_.valid() && !loadTask_.isFinished(); }

    /// The source named by a kind and an id, or none.
    static std::optional<AdminPosterSource> sourceOf(const QString& kind, const QString& id);

    Q_SIGNAL void inputsChanged();
    Q_SIGNAL void displayedPathChanged();
    Q_SIGNAL void loadingChanged();

private:
    struct Held;

    void followEnvironment();
    void reconsider();
    void cancelLoad();
    void answered(std::uint64_t generation, const AdminPosterRequest& request, const std::optional<std::string>& path);

    QPointer<QQuickItem> item_;
    QString sourceKind_;
    QString sourceId_;
    QString posterPath_;
    bool active_ = false;
    bool applicationActive_ = true;
    QVariantMap fixturePaths_;
    QString displayedPath_;
    std::unique_ptr<Held> held_;
    std::vector<QMetaObject::Connection> environmentWatches_;
    Architecture::TaskHandle<void> loadTask_;
    std::uint64_t generation_ = 0;
};

} // namespace Vantrel::Desktop
