#pragma once

#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Vantrel::Desktop {

/// The display values of one kept activity entry, for its page (which has no screen model and
/// loads nothing): the header, the "Activity" rows, the error message, the "Related" links, the
/// playback telemetry and the whole entry as technical data.
class AdminActivityEntryScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its entry by the console's pages.")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString typeTitle READ typeTitle CONSTANT FINAL)
    Q_PROPERTY(QString symbol READ symbol CONSTANT FINAL)
    /// Colours; null for an unknown entry (the secondary text colour).
    Q_PROPERTY(QVariant lightTint READ lightTint CONSTANT FINAL)
    Q_PROPERTY(QVariant darkTint READ darkTint CONSTANT FINAL)
    /// Maps of "id", "label" and "value".
    Q_PROPERTY(QVariantList rows READ rows CONSTANT FINAL)
    /// The error's message; null for none.
    Q_PROPERTY(QVariant errorMessage READ errorMessage CONSTANT FINAL)
    /// Maps of "key" ("person", "movie", "show", "error") and "title".
    Q_PROPERTY(QVariantList links READ links CONSTANT FINAL)
    /// The playback telemetry recorded with the entry, as the telemetry view reads it
    /// (`adminSessionTelemetry`); `hasTelemetry` whether the entry carries any.
    Q_PROPERTY(QVariantMap telemetry READ telemetry CONSTANT FINAL)
    Q_PROPERTY(bool hasTelemetry READ hasTelemetry CONSTANT FINAL)
    /// The whole entry as JSON text.
    Q_PROPERTY(QString record READ record CONSTANT FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminActivityEntryScreen(AdminActivityItem item, Navigate onNavigate, QObject* parent = nullptr);

    const QString& title() const noexcept { return title_; }
    const QString& typeTitle() const noexcept { return typeTitle_; }
    const QString& symbol() const noexcept { return symbol_; }
    const QVariant& lightTint() const noexcept { return lightTint_; }
    const QVariant& darkTint() const noexcept { return darkTint_; }
    const QVariantList& rows() const noexcept { return rows_; }
    const QVariant& errorMessage() const noexcept { return errorMessage_; }
    const QVariantList& links() const noexcept { return links_; }
    const QVariantMap& telemetry() const noexcept { return telemetry_; }
    bool hasTelemetry() const noexcept { return item_.diagnostics.has_value(); }
    const QString& record() const noexcept { return record_; }
    const AdminActivityItem& item() const noexcept { return item_; }

    /// Opens the link `key`: the person, the movie's or show's insights or the error report;
    /// nothing for a link the entry does not have.
    Q_INVOKABLE void openLink(const QString& key);

private:
    AdminActivityItem item_;
    Navigate onNavigate_;
    QString title_;
    QString typeTitle_;
    QString symbol_;
    QVariant lightTint_;
    QVariant darkTint_;
    QVariantList rows_;
    QVariant errorMessage_;
    QVariantList links_;
    QVariantMap telemetry_;
    QString record_;
};

} // namespace Vantrel::Desktop
