#pragma once

#include "architecture/presentation/LocalizedStringResource.h"

#include <QtCore/QString>

namespace Vantrel::Desktop {

/// The display text of `resource` in the current locale: the installed translation of its key
/// (context "Vantrel"), else its default value.
QString localizedText(const Architecture::LocalizedStringResource& resource);

} // namespace Vantrel::Desktop
