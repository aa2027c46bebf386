/*
 * Flattens an acquisition presentation into nested Qt variants: one map of texts, progress and
 * flags, with two lists of maps for metrics and downloads. The helpers turn absent optionals into
 * invalid variants, and both lists are filled in source order before the outer map takes them.
 * Readers find values by key string, so the compiler does not catch a renamed key.
 */
#include "desktop/admin/AdminAcquisitionValue.h"

#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>

namespace Vantrel::Desktop {

namespace {

QVariant acquisitionText(const std::optional<std::string>& text)
{
    // An absent text keeps its key in the map with an invalid `QVariant`; an empty string stays a
    // valid, empty `QString`.
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

QVariant acquisitionFraction(const std::optional<double>& fraction)
{
    // Tests presence, not value: 0.0 gives a valid variant, and only an absent fraction an invalid
    // one.
    return fraction ? QVariant(*fraction) : QVariant();
}

} // namespace

QVariantMap adminAcquisitionValue(const MediaRequestAcquisitionPresentation& presentation)
{
    QVariantList metrics;
    for (const MediaRequestProgressMetric& metric : presentation.metrics) {
        const std::string_view kind = rawValue(metric.kind);
        // A `string_view` need not end in a null byte, so the length is passed along with the
        // pointer. The casts to `qint64` fix the variant's integer type.
        metrics.append(QVariantMap{
            {QStringLiteral("kind"), QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size()))},
            {QStringLiteral("label"), QString::fromStdString(metric.label)},
            {QStringLiteral("completed"), static_cast<qint64>(metric.completed)},
            {QStringLiteral("total"), static_cast<qint64>(metric.total)},
            {QStringLiteral("progress"), metric.progress},
        });
    }
    QVariantList downloads;
    for (const MediaRequestDownloadProgressPresentation& download : presentation.downloads) {
        downloads.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(download.id)},
            {QStringLiteral("title"), QString::fromStdString(download.title)},
            {QStringLiteral("stageText"), QString::fromStdString(download.stageText)},
            {QStringLiteral("detailText"), acquisitionText(download.detailText)},
            {QStringLiteral("progress"), acquisitionFraction(download.progress)},
            {QStringLiteral("showsIndeterminateProgress"), download.showsIndeterminateProgress},
        });
    }
    // These keys are present in each result; `metrics` and `downloads` hold empty lists when the
    // presentation has no entries.
    return {
        {QStringLiteral("stageText"), QString::fromStdString(presentation.stageText)},
        {QStringLiteral("message"), acquisitionText(presentation.message)},
        {QStringLiteral("releaseText"), acquisitionText(presentation.releaseText)},
        {QStringLiteral("currentItemText"), acquisitionText(presentation.currentItemText)},
        {QStringLiteral("attemptText"), acquisitionText(presentation.attemptText)},
        {QStringLiteral("retryText"), acquisitionText(presentation.retryText)},
        {QStringLiteral("progress"), acquisitionFraction(presentation.progress)},
        {QStringLiteral("showsIndeterminateProgress"), presentation.showsIndeterminateProgress},
        {QStringLiteral("metrics"), metrics},
        {QStringLiteral("downloads"), downloads},
    };
}

} // namespace Vantrel::Desktop
