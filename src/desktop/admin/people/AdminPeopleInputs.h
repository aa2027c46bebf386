#pragma once

#include "desktop/bridge/ScreenAdapter.h"

#include <QtCore/QString>

#include <string>

namespace Vantrel::Desktop {

/// Writes a text input of the adapter's model, as the user typed it: nothing once the adapter is
/// retired. The field shows the model's value once the model holds it.
template <class Adapter, class Access>
void writeModelInput(Adapter& adapter, Access access, const QString& text)
{
    auto* model = adapter.model();
    if (model == nullptr || adapter.isRetired()) {
        return;
    }
    std::invoke(access, *model).set(text.toStdString());
}

} // namespace Vantrel::Desktop

/// A text input of the model (an `Observable<std::string>` the page writes as the user types):
/// reads what the model holds; a write stores the typed text in the model and nothing else.
#define VANTREL_MODEL_INPUT(name, Name, modelField)                                                                      \
    Q_PROPERTY(QString name READ name WRITE set##Name NOTIFY name##Changed FINAL)                                        \
public:                                                                                                                  \
    const QString& name() const { return name##Link_.value(); }                                                          \
    void set##Name(const QString& value) { ::Vantrel::Desktop::writeModelInput(*this, &AdapterModel::modelField, value); } \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QString> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); }};
