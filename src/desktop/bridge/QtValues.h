#pragma once

// Conversions between the models' values and the values QML reads and writes.
//
// | model value | shown as | read back from |
// |---|---|---|
// | `std::string` | `QString` | a string |
// | `bool`, `double` | themselves | a boolean; any number |
// | integers up to 32 bits | `int` | a whole number in range |
// | 64-bit integers | `qint64` (unsigned values above its range show as its maximum) | a whole number in range |
// | enumerations | their underlying value as `int` | a whole number |
// | `boost::uuids::uuid` | lower-case hyphenated `QString` | a UUID text |
// | `Architecture::Date` | `QDateTime` in UTC, to the millisecond | a valid date |
// | `VantrelNetwork::URL` | `QUrl` | a valid URL or URL text |
// | `std::optional<std::string>` | `QString` (empty when absent) | a string, null or undefined |
// | other `std::optional<T>` | `QVariant` (null when absent) | T's value, null or undefined |
// | `std::vector<std::string>` | `QStringList` | a list of strings |
// | other `std::vector<T>` | `QVariantList` | a list of T's values |
//
// Reading back (`fromQt`) is checked: a value of another kind gives nothing, never a guess.

#include "architecture/core/Clock.h"
#include "network/core/URL.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vantrel::Desktop {

// Model → QML.

inline QString toQt(const std::string& value) { return QString::fromStdString(value); }
inline QString toQt(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }
inline QString toQt(const char* value) { return QString::fromUtf8(value); }
inline QString toQt(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }
inline bool toQt(bool value) { return value; }
inline double toQt(double value) { return value; }
inline double toQt(float value) { return value; }

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
auto toQt(T value)
{
    if constexpr (sizeof(T) < sizeof(int) || (sizeof(T) == sizeof(int) && std::is_signed_v<T>)) {
        return static_cast<int>(value);
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
        constexpr auto top = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return static_cast<qint64>(static_cast<std::uint64_t>(value) > top ? top : static_cast<std::uint64_t>(value));
    } else {
        return static_cast<qint64>(value);
    }
}

template <class E>
    requires std::is_enum_v<E>
int toQt(E value)
{
    return static_cast<int>(value);
}

QString toQt(const boost::uuids::uuid& value);
QDateTime toQt(Architecture::Date value);
QUrl toQt(const VantrelNetwork::URL& value);
/// The address as text exactly as the model holds it, fully encoded (a `%20` stays `%20`, a `#`
/// in a name stays `%23`): what QML hands back to the artwork provider or a file loader, which
/// read it strictly. Empty when absent. `QUrl::toString()` would decode it.
QString addressText(const VantrelNetwork::URL& value);
QString addressText(const std::optional<VantrelNetwork::URL>& value);

template <class T>
QVariant toQt(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(toQt(*value)) : QVariant();
}

QStringList toQt(const std::vector<std::string>& values);

template <class T>
QVariantList toQt(const std::vector<T>& values)
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const T& value : values) {
        list.append(QVariant::fromValue(toQt(value)));
    }
    return list;
}

/// The Qt type a model value of type `T` is shown as.
template <class T>
using QtTypeOf = std::remove_cvref_t<decltype(toQt(std::declval<const T&>()))>;

// QML → model, checked.

namespace detail {

/// `value` with a JavaScript value unwrapped into a plain variant.
QVariant plainVariant(const QVariant& value);
bool isNullVariant(const QVariant& value);
/// The whole number `value` holds (an integral number, or a double without a fraction).
std::optional<long double> wholeNumber(const QVariant& value);
std::optional<double> number(const QVariant& value);
std::optional<boost::uuids::uuid> uuidFrom(const QVariant& value);
std::optional<Architecture::Date> dateFrom(const QVariant& value);
std::optional<VantrelNetwork::URL> urlFrom(const QVariant& value);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

} // namespace detail

/// The model value of `value`, or nothing when it is not a `T`.
template <class T>
std::optional<T> fromQt(const QVariant& given)
{
    const QVariant value = detail::plainVariant(given);
    if constexpr (std::is_same_v<T, std::string>) {
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return value.toString().toStdString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() != QMetaType::Bool) {
            return std::nullopt;
        }
        return value.toBool();
    } else if constexpr (std::is_floating_point_v<T>) {
        const std::optional<double> number = detail::number(value);
        return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using Integer = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        const std::optional<long double> whole = detail::wholeNumber(value);
        if (!whole || *whole < static_cast<long double>(std::numeric_limits<Integer>::min())
            || *whole > static_cast<long double>(std::numeric_limits<Integer>::max())) {
            return std::nullopt;
        }
        return static_cast<T>(static_cast<Integer>(*whole));
    } else if constexpr (std::is_same_v<T, boost::uuids::uuid>) {
        return detail::uuidFrom(value);
    } else if constexpr (std::is_same_v<T, Architecture::Date>) {
        return detail::dateFrom(value);
    } else if constexpr (std::is_same_v<T, VantrelNetwork::URL>) {
        return detail::urlFrom(value);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (detail::isNullVariant(value)) {
            return T(std::nullopt);
        }
        auto inner = fromQt<typename T::value_type>(value);
        return inner ? std::optional<T>(T(std::move(*inner))) : std::nullopt;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.canConvert<QVariantList>() || value.typeId() == QMetaType::QString) {
            return std::nullopt;
        }
        T values;
        for (const QVariant& element : value.toList()) {
            auto converted = fromQt<typename T::value_type>(element);
            if (!converted) {
                return std::nullopt;
            }
            values.push_back(std::move(*converted));
        }
        return values;
    } else {
        static_assert(sizeof(T) == 0, "no conversion from QML for this type");
    }
}

} // namespace Vantrel::Desktop
