#pragma once

// Conversions between the models' values and the values QML reads and writes.

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vantrel::Desktop {

inline QString toQt(const std::string& value) { return QString::fromStdString(value); }
inline QString toQt(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }
inline QString toQt(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }
inline bool toQt(bool value) { return value; }
inline int toQt(int value) { return value; }
inline double toQt(double value) { return value; }

template <class T>
T fromQt(const QString& value);

template <>
inline std::string fromQt<std::string>(const QString& value)
{
    return value.toStdString();
}

template <class T>
    requires std::is_arithmetic_v<T>
T fromQt(T value)
{
    return value;
}

} // namespace Vantrel::Desktop
