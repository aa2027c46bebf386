/*
 * Turns the current value, or the result of a formatter, into text when an open viewer or a copy
 * first needs it. Each change of source drops the cached texts through `invalidate`, and
 * `ensureFormatted` fills them again, at once if the viewer is open. The `formatted_` flag guards
 * that work, so opening, closing and copying reuse one result.
 */
#include "desktop/admin/AdminDiagnosticsText.h"

#include "desktop/admin/AdminDiagnosticsFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQml/QJSValue>

#include <cmath>

namespace Vantrel::Desktop {

namespace {

/// A QML value as JSON; none for a NaN or infinite number anywhere in it.
std::optional<QJsonValue> diagnosticsJSON(const QVariant& value)
{
    // QML can hand over objects and arrays wrapped in a QJSValue, also inside other containers, so
    // unwrapping comes before the type switch and runs again at each level.
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return diagnosticsJSON(value.value<QJSValue>().toVariant());
    }
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            auto member = diagnosticsJSON(entry.value());
            // One member that cannot be written fails the whole value, so no record is shown with
            // a gap in it.
            if (!member) {
                return std::nullopt;
            }
            object.insert(entry.key(), *member);
        }
        return QJsonValue(object);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            auto item = diagnosticsJSON(element);
            if (!item) {
                return std::nullopt;
            }
            array.append(*item);
        }
        return QJsonValue(array);
    }
    case QMetaType::QDateTime:
        // Converted to UTC first: 12:00 at +02:00 is written as 10:00:00Z.
        return QJsonValue(value.toDateTime().toUTC().toString(Qt::ISODate));
    case QMetaType::Double:
    case QMetaType::Float:
        // Qt would write null for such a number, which would read as a recorded value, so it is
        // refused here.
        if (!std::isfinite(value.toDouble())) {
            return std::nullopt;
        }
        return QJsonValue(value.toDouble());
    default:
        return QJsonValue::fromVariant(value);
    }
}

} // namespace

AdminDiagnosticsText::AdminDiagnosticsText(QObject* parent) : QObject(parent) {}

void AdminDiagnosticsText::setValue(const QVariant& value)
{
    value_ = value;
    // The source set last wins: `ensureFormatted` prefers a formatter, so an old one would hide
    // the new value.
    formatter_ = {};
    Q_EMIT valueChanged();
    invalidate();
}

void AdminDiagnosticsText::setFormatter(Formatter formatter)
{
    // `value_` stays as it was; an empty formatter brings it back into use.
    formatter_ = std::move(formatter);
    invalidate();
}

void AdminDiagnosticsText::setActive(bool active)
{
    if (active != active_) {
        active_ = active;
        Q_EMIT activeChanged();
        // Closing keeps the texts, so opening again with the same source formats nothing.
        if (active_) {
            ensureFormatted();
        }
    }
}

void AdminDiagnosticsText::invalidate()
{
    formatted_ = false;
    fullText_.clear();
    shownText_.clear();
    omissionNote_.clear();
    // `ensureFormatted` emits `textChanged` itself, so one signal goes out on either path.
    if (active_) {
        ensureFormatted();
    } else {
        Q_EMIT textChanged();
    }
}

std::optional<std::string> AdminDiagnosticsText::formattedValue(const QVariant& value)
{
    // Text that parses as JSON is laid out as a record; other text falls through and becomes a
    // quoted JSON string.
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QByteArray text = value.toString().toUtf8();
        if (auto json = AdminDiagnosticsFormat::indentedSorted(std::string_view(text.constData(), text.size()))) {
            return json;
        }
    }
    const std::optional<QJsonValue> json = diagnosticsJSON(value);
    if (!json) {
        return std::nullopt;
    }
    if (json->isObject() || json->isArray()) {
        const QJsonDocument document = json->isObject() ? QJsonDocument(json->toObject()) : QJsonDocument(json->toArray());
        const QByteArray text = document.toJson(QJsonDocument::Compact);
        return AdminDiagnosticsFormat::indentedSorted(std::string_view(text.constData(), text.size()));
    }
    // A single value: as JSON writes it inside a list, without the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{*json}).toJson(QJsonDocument::Compact);
    // The number 5 gives "[5]", three bytes; skipping the first and taking 3 - 2 = 1 leaves "5".
    return std::string(text.constData() + 1, static_cast<std::size_t>(text.size() - 2));
}

void AdminDiagnosticsText::ensureFormatted()
{
    if (formatted_) {
        return;
    }
    // Set before the work, so that a result of none also counts as done and is not tried again
    // until the source changes.
    formatted_ = true;
    ++formatCount_;
    const std::optional<std::string> text = formatter_ ? formatter_() : formattedValue(value_);
    if (!text) {
        fullText_ = tr("Not recorded");
        shownText_ = fullText_;
        omissionNote_.clear();
        Q_EMIT textChanged();
        return;
    }
    // `shown.text` is a view into `text`, which must stay alive until `shownText_` is built.
    const AdminDiagnosticsFormat::Shown shown = AdminDiagnosticsFormat::shownPart(*text);
    fullText_ = QString::fromStdString(*text);
    shownText_ = shown.omittedBytes == 0 ? fullText_
                                         : QString::fromUtf8(shown.text.data(), static_cast<qsizetype>(shown.text.size()));
    omissionNote_ = shown.omittedBytes == 0
                        ? QString()
                        : tr("%1 more bytes are not shown here. Copy copies all of it.")
                              .arg(QLocale().toString(static_cast<qulonglong>(shown.omittedBytes)));
    Q_EMIT textChanged();
}

const QString& AdminDiagnosticsText::fullText()
{
    ensureFormatted();
    return fullText_;
}

void AdminDiagnosticsText::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    // `fullText` formats on demand, so copying works while the viewer is closed. For a value
    // without a text, "Not recorded" is what gets copied.
    clipboard->setText(fullText(), QClipboard::Clipboard);
}

} // namespace Vantrel::Desktop
