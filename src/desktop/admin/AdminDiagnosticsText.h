#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

/// The text of a technical-details viewer (`MacAdminDiagnosticsView`), formatted once per value
/// and only while the viewer is open (`active`). The value is a record's JSON text (what
/// `AdminDiagnosticsFormat::formatted` makes of a record, through `setFormatter`), a JSON text
/// from QML, or a QML value (object, list, number, text, date); one that cannot be written as JSON
/// (a NaN or infinite number) reads "Not recorded". At most 1 MiB is laid out (`shownText`, cut
/// at a line), with `omissionNote` saying how much is left out; `copy()` puts all of it on the
/// clipboard as plain text.
class AdminDiagnosticsText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QString shownText READ shownText NOTIFY textChanged FINAL)
    Q_PROPERTY(QString omissionNote READ omissionNote NOTIFY textChanged FINAL)
    /// How many times a value was formatted.
    Q_PROPERTY(int formatCount READ formatCount NOTIFY textChanged FINAL)

public:
    using Formatter = std::function<std::optional<std::string>()>;

    explicit AdminDiagnosticsText(QObject* parent = nullptr);

    const QVariant& value() const noexcept { return value_; }
    void setValue(const QVariant& value);
    /// A record from C++: `formatter` makes its text (or none: "Not recorded") when first needed.
    void setFormatter(Formatter formatter);
    bool active() const noexcept { return active_; }
    void setActive(bool active);
    const QString& shownText() const noexcept { return shownText_; }
    const QString& omissionNote() const noexcept { return omissionNote_; }
    int formatCount() const noexcept { return formatCount_; }
    /// The whole text (formatting it when needed).
    const QString& fullText();

    /// Replaces the clipboard's contents with the whole text, as plain text.
    Q_INVOKABLE void copy();

    /// The text of a QML value: an object, list, text (taken as JSON when it is JSON, else as a
    /// plain string), number, Boolean or date; none for what JSON cannot hold.
    static std::optional<std::string> formattedValue(const QVariant& value);

    Q_SIGNAL void valueChanged();
    Q_SIGNAL void activeChanged();
    Q_SIGNAL void textChanged();

private:
    void invalidate();
    void ensureFormatted();

    QVariant value_;
    Formatter formatter_;
    bool active_ = false;
    bool formatted_ = false;
    int formatCount_ = 0;
    QString fullText_;
    QString shownText_;
    QString omissionNote_;
};

} // namespace Vantrel::Desktop
