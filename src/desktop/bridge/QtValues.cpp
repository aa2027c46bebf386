/*
 * Converts model values to Qt types and holds the checked readers that the fromQt template picks
 * by target type. fromQt first passes a value through plainVariant, so the readers see the plain
 * type id and not a JavaScript wrapper. A reader returns an empty optional for a kind it does not
 * take, and none keeps state between calls.
 */
#include "desktop/bridge/QtValues.h"

#include "architecture/presentation/Identifiers.h"

#include <QtCore/QUuid>
#include <QtQml/QJSValue>

#include <boost/uuid/string_generator.hpp>

#include <cmath>
#include <stdexcept>

namespace Vantrel::Desktop {

QString toQt(const boost::uuids::uuid& value) { return QString::fromStdString(Architecture::presentation::lowercaseText(value)); }

QDateTime toQt(Architecture::Date value)
{
    // The cast truncates toward zero, so 1.9 ms after the epoch becomes 1.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(value.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count(), Qt::UTC);
}

QUrl toQt(const VantrelNetwork::URL& value) { return QUrl(QString::fromStdString(value.absoluteString()), QUrl::StrictMode); }

QString addressText(const VantrelNetwork::URL& value) { return QString::fromStdString(value.absoluteString()); }

QString addressText(const std::optional<VantrelNetwork::URL>& value) { return value ? addressText(*value) : QString(); }

QStringList toQt(const std::vector<std::string>& values)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const std::string& value : values) {
        list.append(QString::fromStdString(value));
    }
    return list;
}

namespace detail {

QVariant plainVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return value.value<QJSValue>().toVariant();
    }
    return value;
}

bool isNullVariant(const QVariant& value)
{
    // JavaScript undefined unwraps to an invalid variant and null to a Nullptr one, so both count
    // as absent.
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// One return type covers signed and unsigned 64-bit sources, leaving the range check against the
// target integer to fromQt. Booleans and numeric strings reach the default case, so true is not
// read as 1.
std::optional<long double> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return static_cast<long double>(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return static_cast<long double>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Infinity equals its own truncation, so it needs the separate finite test; 3.0 passes as
        // 3, while 3.5 gives nothing.
        if (!std::isfinite(number) || std::trunc(number) != number) {
            return std::nullopt;
        }
        return static_cast<long double>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> number(const QVariant& value)
{
    // Floating values return before wholeNumber, which would refuse a fraction such as 2.5.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        return value.toDouble();
    }
    const std::optional<long double> whole = wholeNumber(value);
    return whole ? std::optional<double>(static_cast<double>(*whole)) : std::nullopt;
}

std::optional<boost::uuids::uuid> uuidFrom(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QUuid) {
        return std::nullopt;
    }
    // Braces would make a QUuid's text 38 characters long and fail the length check below.
    const std::string text = value.typeId() == QMetaType::QUuid ? value.toUuid().toString(QUuid::WithoutBraces).toStdString()
                                                                 : value.toString().toStdString();
    // Only the hyphenated form of 36 characters, as the models write it.
    if (text.size() != 36) {
        return std::nullopt;
    }
    // Text of the right length can still be malformed, which the generator reports by throwing;
    // the catch turns that into an empty result.
    try {
        return boost::uuids::string_generator()(text);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<Architecture::Date> dateFrom(const QVariant& value)
{
    if (value.typeId() != QMetaType::QDateTime) {
        return std::nullopt;
    }
    const QDateTime date = value.toDateTime();
    if (!date.isValid()) {
        return std::nullopt;
    }
    return Architecture::Date(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

std::optional<VantrelNetwork::URL> urlFrom(const QVariant& value)
{
    if (value.typeId() == QMetaType::QUrl) {
        const QUrl url = value.toUrl();
        // Full encoding keeps escapes such as %20 in the text given to make.
        return url.isValid() ? VantrelNetwork::URL::make(url.toString(QUrl::FullyEncoded).toStdString()) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        return VantrelNetwork::URL::make(value.toString().toStdString());
    }
    return std::nullopt;
}

} // namespace detail

} // namespace Vantrel::Desktop
