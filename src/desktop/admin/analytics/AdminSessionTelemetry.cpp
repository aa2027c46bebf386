/*
 * Turns a playback's optional statistics into a map of plain Qt values for QML. The statistics are
 * first flattened into label and value rows, and both the quality lines and the grouped sections
 * are derived from those same rows. The JSON text takes a separate path, straight from the
 * statistics.
 */
#include "AdminSessionTelemetry.h"

#include "AdminSessionPageRules.h"

#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "desktop/admin/AdminDiagnosticsFormat.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>

namespace Vantrel::Desktop {

namespace {

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString telemetryText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

QVariantMap adminSessionTelemetry(const std::optional<SessionTelemetryDiagnostics>& diagnostics)
{
    const std::vector<AdminSessionPageRules::StatsRow> rows = AdminPlaybackStatsPresentation::rows(diagnostics);
    const AdminSessionPageRules::QualityLines lines = AdminSessionPageRules::qualityLines(rows);
    QVariantList sections;
    for (const AdminSessionPageRules::TelemetrySection& section : AdminSessionPageRules::sections(rows)) {
        QVariantList sectionRows;
        for (const AdminSessionPageRules::StatsRow& row : section.rows) {
            sectionRows.append(QVariantMap{{QStringLiteral("id"), telemetryText(row.id)},
                                           {QStringLiteral("label"), telemetryText(row.label)},
                                           {QStringLiteral("value"), telemetryText(row.value)}});
        }
        // The rows go in as one value of the section's map; appending a QVariantList straight to
        // another would join the two lists.
        sections.append(QVariantMap{{QStringLiteral("id"), telemetryText(section.id)},
                                    {QStringLiteral("title"), telemetryText(section.title)},
                                    {QStringLiteral("divider"), section.divider},
                                    {QStringLiteral("rows"), sectionRows}});
    }
    // A map that cannot be written (a number that is not finite) reads "Not recorded" there.
    QVariant json;
    // The JSON value stays unset both without statistics and when the writer returns no text;
    // "present" tells the two cases apart, since it follows the optional alone.
    if (diagnostics) {
        if (const std::optional<std::string> text = AdminDiagnosticsFormat::formatted(*diagnostics)) {
            json = telemetryText(*text);
        }
    }
    return {{QStringLiteral("video"), telemetryText(lines.video)},
            {QStringLiteral("audio"), telemetryText(lines.audio)},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("present"), diagnostics.has_value()},
            {QStringLiteral("diagnostics"), json}};
}

} // namespace Vantrel::Desktop
