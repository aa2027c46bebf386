#pragma once

#include <QtCore/QObject>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// The admin console components' rules for QML (singleton `AdminConsole`), from
/// `AdminConsoleRules`.
class AdminConsole : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AdminConsole(QObject* parent = nullptr);

    Q_INVOKABLE static double pagePadding(double width);
    Q_INVOKABLE static double pageColumn(double width);
    /// "loading", "error", "empty": the status view's parts, in order.
    Q_INVOKABLE static QStringList statusParts(bool loading, bool hasError, bool isEmpty);
    /// "poster", "symbol" or "none".
    Q_INVOKABLE static QString leadingElement(bool hasPosterSource, bool hasPosterPath, const QString& symbol);
    /// The row's accent: the system blue in a dark palette, else the utility blue (25, 61, 143).
    Q_INVOKABLE static QColor accent(bool dark);
    Q_INVOKABLE static double posterWidth(double width);
    /// The decoded size of a poster of that width on a screen of that pixel ratio.
    Q_INVOKABLE static QSizeF posterPixelSize(double width, double devicePixelRatio);
    /// "bar", "indeterminate" or "none" for a fraction (a number, or null / undefined for none).
    Q_INVOKABLE static QString progressKind(const QVariant& fraction, bool indeterminate);
    /// The fraction clamped to 0…1 (0 for none, NaN or infinity).
    Q_INVOKABLE static double progressFraction(const QVariant& fraction);
    /// "%1 / %2" with both counts in the current locale's digits.
    Q_INVOKABLE static QString countPair(qint64 completed, qint64 total);
    /// The largest finite value of a list of numbers, negatives as 0.
    Q_INVOKABLE static double chartMaximum(const QVariantList& values);
    /// A bar's length, or -1 for no bar (NaN).
    Q_INVOKABLE static double barLength(double value, double maximum, double full);
    /// A console section's card texts and symbol, by its raw value ("library", "activity",
    /// "people", "system"); empty for any other text. Titles and summaries are looked up for the
    /// current locale.
    Q_INVOKABLE static QString sectionTitle(const QString& section);
    Q_INVOKABLE static QString sectionSummary(const QString& section);
    Q_INVOKABLE static QString sectionSymbol(const QString& section);
    /// "label: value" with the value in the current locale's digits.
    Q_INVOKABLE static QString barName(const QString& label, double value);
    /// What `text` needs on one line in the application font at `pixelSize`: its advance,
    /// rounded up, plus one pixel (a text's right side bearing may pass its advance).
    Q_INVOKABLE static double lineWidth(const QString& text, int pixelSize);
};

} // namespace Vantrel::Desktop
