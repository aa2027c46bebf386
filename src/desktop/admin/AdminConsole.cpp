/*
 * Gives QML the console's layout, status, progress and chart rules in types it can bind to. Most
 * calls convert their arguments, ask ConsoleRules for the decision and turn the answer into a
 * string, number, size or list. Section texts take a different path: the raw section name is
 * parsed, and its English text serves as the translation key. Everything is static and stateless
 * except lineWidth, which keeps a font metrics cache per thread.
 */
#include "desktop/admin/AdminConsole.h"

#include "client/presentation/admin/console/AdminSection.h"
#include "desktop/admin/AdminConsoleRules.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QLocale>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <map>
#include <vector>

namespace Vantrel::Desktop {

namespace ConsoleRules = AdminConsoleRules;

namespace {

std::optional<double> consoleFraction(const QVariant& fraction)
{
    bool ok = false;
    const double value = fraction.isValid() && !fraction.isNull() ? fraction.toDouble(&ok) : 0;
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString sectionText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies the view into a std::string first, because translate reads up to a terminating null and a
// string_view does not promise one.
QString localizedSectionText(std::string_view key)
{
    const std::string text(key);
    return QCoreApplication::translate("AdminSection", text.c_str());
}

} // namespace

AdminConsole::AdminConsole(QObject* parent) : QObject(parent) {}

// Padding and column come from the same rule, so they fit together for one width: 1200 gives a
// padding of 24 and a column of 1000.
double AdminConsole::pagePadding(double width) { return ConsoleRules::pageInsets(width).padding; }
double AdminConsole::pageColumn(double width) { return ConsoleRules::pageInsets(width).column; }

QStringList AdminConsole::statusParts(bool loading, bool hasError, bool isEmpty)
{
    // Loading and error can both be listed, while empty appears only when neither of them holds.
    const ConsoleRules::StatusParts parts = ConsoleRules::statusParts(loading, hasError, isEmpty);
    QStringList names;
    if (parts.loading) {
        names << QStringLiteral("loading");
    }
    if (parts.error) {
        names << QStringLiteral("error");
    }
    if (parts.empty) {
        names << QStringLiteral("empty");
    }
    return names;
}

QString AdminConsole::leadingElement(bool hasPosterSource, bool hasPosterPath, const QString& symbol)
{
    switch (ConsoleRules::leadingElement(hasPosterSource, hasPosterPath, symbol.toStdString())) {
    case ConsoleRules::LeadingElement::poster:
        return QStringLiteral("poster");
    case ConsoleRules::LeadingElement::symbol:
        return QStringLiteral("symbol");
    case ConsoleRules::LeadingElement::none:
        break;
    }
    return QStringLiteral("none");
}

QColor AdminConsole::accent(bool dark)
{
    // The system blue of a dark appearance; the utility styles' accent blue otherwise.
    return dark ? QColor(10, 132, 255) : QColor(25, 61, 143);
}

double AdminConsole::posterWidth(double width) { return ConsoleRules::posterWidth(width); }

// A width of 100 at a ratio of 2 gives 200 by 300.
QSizeF AdminConsole::posterPixelSize(double width, double devicePixelRatio)
{
    const ConsoleRules::PosterPixels pixels = ConsoleRules::posterPixels(width, devicePixelRatio);
    return QSizeF(pixels.width, pixels.height);
}

// A finite fraction wins over the indeterminate flag, so 0.4 with the flag set is still "bar". The
// flag matters only when there is no usable fraction.
QString AdminConsole::progressKind(const QVariant& fraction, bool indeterminate)
{
    switch (ConsoleRules::progress(consoleFraction(fraction), indeterminate).kind) {
    case ConsoleRules::Progress::Kind::bar:
        return QStringLiteral("bar");
    case ConsoleRules::Progress::Kind::indeterminate:
        return QStringLiteral("indeterminate");
    case ConsoleRules::Progress::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

double AdminConsole::progressFraction(const QVariant& fraction)
{
    // The flag only selects the kind when there is no finite fraction, and the fraction is 0 in
    // that case either way, so false loses nothing.
    return ConsoleRules::progress(consoleFraction(fraction), false).fraction;
}

QString AdminConsole::countPair(qint64 completed, qint64 total)
{
    const QLocale locale;
    return QStringLiteral("%1 / %2").arg(locale.toString(completed), locale.toString(total));
}

double AdminConsole::chartMaximum(const QVariantList& values)
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(values.size()));
    for (const QVariant& value : values) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is no number becomes NaN, which the maximum skips: 3, "x" and 7 give 7.
        numbers.push_back(ok ? number : std::nan(""));
    }
    return ConsoleRules::AdminChartScale::maximum(numbers);
}

double AdminConsole::barLength(double value, double maximum, double full)
{
    // Zero is a real answer here, for values of zero or less, so the missing bar needs a number no
    // length can have.
    return ConsoleRules::AdminChartScale::barLength(value, maximum, full).value_or(-1);
}

QString AdminConsole::sectionTitle(const QString& section)
{
    const auto found = adminSection(section.toStdString());
    return found ? localizedSectionText(title(*found)) : QString();
}

QString AdminConsole::sectionSummary(const QString& section)
{
    const auto found = adminSection(section.toStdString());
    return found ? localizedSectionText(summary(*found)) : QString();
}

// The symbol is an identifier rather than display text, so unlike the title and summary it skips
// translation.
QString AdminConsole::sectionSymbol(const QString& section)
{
    const auto found = adminSection(section.toStdString());
    return found ? sectionText(systemImage(*found)) : QString();
}

QString AdminConsole::barName(const QString& label, double value)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads as 0.3. Values that
    // are not finite go through QString::number instead of the locale.
    const QString number = std::isfinite(value) ? QLocale().toString(value, 'g', 15) : QString::number(value);
    // Both arguments are filled in by one arg call, so a label that itself contains "%2" is left
    // as it is. Chained calls would replace it with the number.
    return QStringLiteral("%1: %2").arg(label, number);
}

double AdminConsole::lineWidth(const QString& text, int pixelSize)
{
    // The metrics of the application font at each size asked, kept until that font changes:
    // finding a font's engine costs many times what measuring a line with it does, and pages
    // measure every row. QML calls this on its own thread only.
    thread_local QFont base;
    thread_local std::map<int, QFontMetricsF> metrics;
    const QFont application = QGuiApplication::font();
    // The map is keyed by pixel size alone, so entries of the previous font must all go when the
    // application font changes, or they would keep answering for the new one.
    if (!(application == base)) {
        base = application;
        metrics.clear();
    }
    // Looks up and then emplaces, because QFontMetricsF has no default constructor and operator[]
    // would need one.
    auto found = metrics.find(pixelSize);
    if (found == metrics.end()) {
        QFont font = application;
        font.setPixelSize(pixelSize);
        found = metrics.emplace(pixelSize, QFontMetricsF(font)).first;
    }
    // An advance of 41.2 becomes 42, then 43 with the spare pixel.
    return std::ceil(found->second.horizontalAdvance(text)) + 1;
}

} // namespace Vantrel::Desktop
