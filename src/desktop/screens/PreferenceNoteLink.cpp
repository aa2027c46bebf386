/*
 * Keeps a QML field's text and one of the screen's two notes in step, without letting a late echo
 * overwrite newer typing. The setters and componentComplete() all end in relink(), which joins the
 * two ends once the component is complete and both exist. Then fieldTextChanged() queues and sends
 * what was typed, and modelTextChanged() uses that queue to tell an echo from a value new to the
 * field.
 */
#include "desktop/screens/PreferenceNoteLink.h"

#include <algorithm>

namespace Vantrel::Desktop {

PreferenceNoteLink::PreferenceNoteLink(QObject* parent) : QObject(parent) {}

PreferenceNoteLink::~PreferenceNoteLink() = default;

PreferencesScreen* PreferenceNoteLink::screen() const noexcept
{
    return screen_.data();
}

void PreferenceNoteLink::setScreen(PreferencesScreen* screen)
{
    if (screen_ == screen) {
        return;
    }
    screen_ = screen;
    relink();
    Q_EMIT screenChanged();
}

void PreferenceNoteLink::setField(QObject* field)
{
    if (field_ == field) {
        return;
    }
    field_ = field;
    relink();
    Q_EMIT fieldChanged();
}

void PreferenceNoteLink::setNote(Note note)
{
    if (note_ == note) {
        return;
    }
    note_ = note;
    relink();
    Q_EMIT noteChanged();
}

void PreferenceNoteLink::componentComplete()
{
    complete_ = true;
    relink();
}

QString PreferenceNoteLink::modelText() const
{
    if (!screen_) {
        return QString();
    }
    return note_ == Note::Likes ? screen_->freeformLikes() : screen_->freeformDislikes();
}

void PreferenceNoteLink::relink()
{
    // The waiting texts and the property belong to the former pair, so they go together with its
    // connections, even when no new pair can be joined yet.
    disconnect(fieldConnection_);
    disconnect(screenConnection_);
    pending_.clear();
    fieldText_ = QMetaProperty();
    if (!complete_ || !field_ || !screen_) {
        return;
    }
    const QMetaObject* type = field_->metaObject();
    const int text = type->indexOfProperty("text");
    const int changed = type->indexOfSignal("textChanged()");
    if (text < 0 || changed < 0) {
        qWarning("PreferenceNoteLink: the field has no text property with its textChanged() signal");
        return;
    }
    fieldText_ = type->property(text);
    fieldConnection_ = QMetaObject::connect(field_, changed, this, staticMetaObject.indexOfSlot("fieldTextChanged()"));
    screenConnection_ = note_ == Note::Likes
                            ? connect(screen_, &PreferencesScreen::freeformLikesChanged, this, &PreferenceNoteLink::modelTextChanged)
                            : connect(screen_, &PreferencesScreen::freeformDislikesChanged, this,
                                      &PreferenceNoteLink::modelTextChanged);
    // Set before the write: the write can emit textChanged() at once, and fieldTextChanged() has
    // to find the text equal to shown_ or it would send it back as an edit.
    shown_ = modelText();
    fieldText_.write(field_, shown_);
}

void PreferenceNoteLink::fieldTextChanged()
{
    if (!screen_ || !field_) {
        return;
    }
    QString text = fieldText_.read(field_).toString();
    if (text == shown_) {
        return; // the screen's own value, just put into the field
    }
    shown_ = text;
    if (pending_.size() == pendingLimit) {
        pending_.pop_front();
    }
    // Queued before the setter runs, so that an answer arriving inside that call already finds its
    // text waiting.
    pending_.push_back(text);
    if (note_ == Note::Likes) {
        screen_->setFreeformLikes(text);
    } else {
        screen_->setFreeformDislikes(text);
    }
}

void PreferenceNoteLink::modelTextChanged()
{
    const QString value = modelText();
    // The answer to a text the field sent: that text and every one sent before it are answered.
    const auto answered = std::find(pending_.begin(), pending_.end(), value);
    if (answered != pending_.end()) {
        // With "a", "ab" and "abc" waiting, the answer "ab" removes "a" and "ab", leaves "abc"
        // waiting and does not touch the field.
        pending_.erase(pending_.begin(), answered + 1);
        return;
    }
    // A value the field did not send replaces what was typed, so the texts still waiting no longer
    // count.
    pending_.clear();
    if (value == shown_ || !field_) {
        return;
    }
    shown_ = value;
    fieldText_.write(field_, value);
}

} // namespace Vantrel::Desktop
