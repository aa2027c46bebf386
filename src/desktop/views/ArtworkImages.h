#pragma once

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Vantrel {
class ArtworkImagePipeline;
class FailedImageReloadCenter;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The application's artwork pipeline, made on first use over the artwork URL session, the
/// "Vantrel2"/"ArtworkPipeline-v1" cache folder and the QImage codec; never destroyed.
std::shared_ptr<ArtworkImagePipeline> sharedArtworkImagePipeline();
/// Whom the shared pipeline tells, on its executor, after an insertion into its memory cache
/// evicted (empty: nobody); settable from any thread, before or after the pipeline is made (this
/// does not make it). A call under way when the handler is replaced may still finish.
void setSharedArtworkEvictionHandler(std::function<void()> handler);

/// What the artwork views ask of C++: the provider address of an artwork, its local stand-in in
/// snapshot runs, and the shared record of failed logo URLs (`FailedImageReloadCenter`, main
/// thread only), whose changes `failuresChanged` announces.
class ArtworkImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int failureRevision READ failureRevision NOTIFY failuresChanged FINAL)

public:
    explicit ArtworkImages(QObject* parent = nullptr);

    /// "image://artwork/…" for the URL in the variant ("standard", "trimmedLogo" or "logoShadow";
    /// any other name is "standard"), its decoded size following the `sourceSize` by `scaling`
    /// ("fit": inside it, "cover": covering it; anything else: the longest side within its
    /// longer side); empty for an empty URL.
    Q_INVOKABLE QString source(const QString& url, const QString& variant, bool forceReload = false,
                               const QString& scaling = QString()) const;
    /// The pixel box to decode a picture drawn at `drawn` (in the window's points) against, at
    /// `devicePixelRatio`: the drawn size in pixels with its longer side rounded up to the next
    /// step of a ladder (64 pixels, then each step √2 times the last), so that small changes of
    /// the layout load nothing again, and never beyond `target` on either side. `target` itself
    /// when nothing is drawn yet.
    Q_INVOKABLE static QSize drawnPixelSize(const QSizeF& target, const QSizeF& drawn, double devicePixelRatio);
    /// In snapshot runs, the file URL of the local picture that stands for the URL; else empty.
    Q_INVOKABLE QString snapshotSource(const QString& url) const;
    /// The URL to load for a logo (see `FailedImageReloadCenter::retryURL`).
    Q_INVOKABLE QString retryURL(const QString& url) const;
    Q_INVOKABLE void markFailed(const QString& url);
    Q_INVOKABLE void markSucceeded(const QString& url);
    /// Whether the latest response for an "image://artwork/…" source ended with its load
    /// cancelled (not by Qt): such an end is no failure of the URL.
    Q_INVOKABLE bool endedCancelled(const QUrl& source) const;
    /// Whether an `Image` shows its picture: ready with a size. A load through the artwork
    /// provider that failed leaves it ready with no picture (`ArtworkImageProvider`). For the
    /// views' handlers: a binding would not follow the properties it reads.
    Q_INVOKABLE static bool hasPicture(const QObject* image);

    int failureRevision() const noexcept { return failureRevision_; }
    Q_SIGNAL void failuresChanged();

    /// The process's center: reload version 0, at most 1,024 failures.
    static FailedImageReloadCenter& sharedReloadCenter();

private:
    int failureRevision_ = 0;
};

} // namespace Vantrel::Desktop
