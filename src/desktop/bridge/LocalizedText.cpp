/*
 * Turns a string resource into display text; QCoreApplication::translate returns the key itself
 * when it finds no translation, and that selects the default value.
 */
#include "desktop/bridge/LocalizedText.h"

#include <QtCore/QCoreApplication>

namespace Vantrel::Desktop {

QString localizedText(const Architecture::LocalizedStringResource& resource)
{
    const QString translated = QCoreApplication::translate("Vantrel", resource.key().c_str());
    if (translated == QString::fromStdString(resource.key())) {
        return QString::fromStdString(resource.defaultValue());
    }
    return translated;
}

} // namespace Vantrel::Desktop
