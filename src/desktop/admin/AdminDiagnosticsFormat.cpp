/*
 * Rewrites a JSON text through Qt's parser so that it comes out indented and ordered, and finds
 * how much of a long text can be laid out without splitting a character.
 */
#include "desktop/admin/AdminDiagnosticsFormat.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace Vantrel::Desktop::AdminDiagnosticsFormat {

std::optional<std::string> indentedSorted(std::string_view json)
{
    QJsonParseError error;
    // A JSON object keeps its members in key order, at every level.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        return std::nullopt;
    }
    const QByteArray text = document.toJson(QJsonDocument::Indented);
    std::string result(text.constData(), static_cast<std::size_t>(text.size()));
    // Qt ends an indented document with a newline, which would show as an empty last line.
    while (!result.empty() && result.back() == '\n') {
        result.pop_back();
    }
    return result;
}

Shown shownPart(std::string_view text, std::size_t limit) noexcept
{
    if (text.size() <= limit) {
        return {text, 0};
    }
    std::size_t end = limit;
    // With a limit of 10 and newlines at 4 and 9, the cut falls at 9 and that newline counts as
    // omitted. A newline at 0 is passed over, as cutting there would show nothing.
    if (const std::size_t line = text.rfind('\n', limit); line != std::string_view::npos && line > 0) {
        end = line;
    } else {
        // Not inside a UTF-8 sequence: back off continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    return {text.substr(0, end), text.size() - end};
}

} // namespace Vantrel::Desktop::AdminDiagnosticsFormat
