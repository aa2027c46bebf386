#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Vantrel {
struct MediaDownload;
}

namespace Vantrel::Desktop {

/// What the download control reads of a local record, as its `download` input: the stage's raw
/// value, the progress and the last error, each null when absent; empty without a record.
QVariantMap downloadControlRecord(const MediaDownload* record);

/// The working part of the detail pages' download control (`DownloadActionView.qml`): from
/// the inputs the placing page gives, what the control shows and what a press of its primary
/// button does, recomputed at every change of an input (`DownloadActionPresentation`).
class DownloadActionControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The state's raw value ("" for none; an unknown text counts as none).
    Q_PROPERTY(QString downloadState READ downloadState WRITE setDownloadState NOTIFY inputsChanged FINAL)
    /// The local record's `stage` (raw value), `progress` and `lastErrorMessage`; empty: no record.
    Q_PROPERTY(QVariantMap download READ download WRITE setDownload NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy WRITE setIsBusy NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool isSeason READ isSeason WRITE setIsSeason NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool canPlayOffline READ canPlayOffline WRITE setCanPlayOffline NOTIFY inputsChanged FINAL)
    /// The page handles offline play.
    Q_PROPERTY(bool hasPlayOfflineHandler READ hasPlayOfflineHandler WRITE setHasPlayOfflineHandler NOTIFY inputsChanged FINAL)

    Q_PROPERTY(QString title READ title NOTIFY presentationChanged FINAL)
    Q_PROPERTY(QString symbol READ symbol NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY presentationChanged FINAL)
    /// "none", "request", "manage" or "playOffline".
    Q_PROPERTY(QString activation READ activation NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY presentationChanged FINAL)
    /// 0…1, or null for an indeterminate indicator.
    Q_PROPERTY(QVariant progress READ progress NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool showsManage READ showsManage NOTIFY presentationChanged FINAL)
    /// Null for none.
    Q_PROPERTY(QVariant statusLine READ statusLine NOTIFY presentationChanged FINAL)
    Q_PROPERTY(QVariant failureText READ failureText NOTIFY presentationChanged FINAL)

public:
    explicit DownloadActionControl(QObject* parent = nullptr);

    const QString& downloadState() const noexcept { return downloadState_; }
    void setDownloadState(const QString& value);
    const QVariantMap& download() const noexcept { return download_; }
    void setDownload(const QVariantMap& value);
    bool isBusy() const noexcept { return isBusy_; }
    void setIsBusy(bool value);
    bool isSeason() const noexcept { return isSeason_; }
    void setIsSeason(bool value);
    bool canPlayOffline() const noexcept { return canPlayOffline_; }
    void setCanPlayOffline(bool value);
    bool hasPlayOfflineHandler() const noexcept { return hasPlayOfflineHandler_; }
    void setHasPlayOfflineHandler(bool value);

    const QString& title() const noexcept { return title_; }
    const QString& symbol() const noexcept { return symbol_; }
    bool primaryEnabled() const noexcept { return primaryEnabled_; }
    const QString& activation() const noexcept { return activation_; }
    bool showsProgress() const noexcept { return showsProgress_; }
    const QVariant& progress() const noexcept { return progress_; }
    bool showsManage() const noexcept { return showsManage_; }
    const QVariant& statusLine() const noexcept { return statusLine_; }
    const QVariant& failureText() const noexcept { return failureText_; }

    Q_SIGNAL void inputsChanged();
    Q_SIGNAL void presentationChanged();

private:
    template <class T>
    void setInput(T& stored, const T& value);
    void update();

    QString downloadState_;
    QVariantMap download_;
    bool isBusy_ = false;
    bool isSeason_ = false;
    bool canPlayOffline_ = false;
    bool hasPlayOfflineHandler_ = false;

    QString title_;
    QString symbol_;
    bool primaryEnabled_ = false;
    QString activation_;
    bool showsProgress_ = false;
    QVariant progress_;
    bool showsManage_ = false;
    QVariant statusLine_;
    QVariant failureText_;
};

} // namespace Vantrel::Desktop
