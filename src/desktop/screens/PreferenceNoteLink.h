#pragma once

#include "desktop/screens/PreferencesScreen.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <deque>

namespace Vantrel::Desktop {

/// Joins a note field of the taste-profile page (any item with a `text` property and its
/// `textChanged` signal, a `TextArea` there) to one of the screen's notes, in C++ so a keystroke
/// runs no script: each change of the field's text is sent to the screen, and the screen's
/// value is put into the field only when it is none of the texts the field sent that the model
/// has not answered yet. So the echo of an earlier keystroke, arriving after later ones were
/// typed, never resets the field, while a value the field never sent (a load, a reset) replaces
/// its text.
class PreferenceNoteLink : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Vantrel::Desktop::PreferencesScreen* screen READ screen WRITE setScreen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QObject* field READ field WRITE setField NOTIFY fieldChanged FINAL)
    Q_PROPERTY(Note note READ note WRITE setNote NOTIFY noteChanged FINAL)

public:
    enum class Note { Likes, Dislikes };
    Q_ENUM(Note)

    /// At most this many sent texts wait for their answer: the oldest is forgotten beyond (a
    /// retired screen answers nothing). Forgetting one costs at most a reset to its text.
    static constexpr std::size_t pendingLimit = 64;

    explicit PreferenceNoteLink(QObject* parent = nullptr);
    ~PreferenceNoteLink() override;

    PreferencesScreen* screen() const noexcept;
    void setScreen(PreferencesScreen* screen);
    QObject* field() const noexcept { return field_; }
    void setField(QObject* field);
    Note note() const noexcept { return note_; }
    void setNote(Note note);

    void classBegin() override {}
    void componentComplete() override;

    Q_SIGNAL void screenChanged();
    Q_SIGNAL void fieldChanged();
    Q_SIGNAL void noteChanged();

private:
    Q_SLOT void fieldTextChanged();
    void modelTextChanged();
    /// Connects the field and the screen once both are there, and shows the screen's value.
    void relink();
    QString modelText() const;

    QPointer<PreferencesScreen> screen_;
    QPointer<QObject> field_;
    Note note_ = Note::Likes;
    bool complete_ = false;
    QMetaProperty fieldText_;
    QMetaObject::Connection fieldConnection_;
    QMetaObject::Connection screenConnection_;
    /// The field's text as last sent or taken from the screen.
    QString shown_;
    /// The texts sent, oldest first, whose answer has not come yet.
    std::deque<QString> pending_;
};

} // namespace Vantrel::Desktop
