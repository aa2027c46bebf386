#pragma once

// The texts the client formats itself (share messages, screen-model texts): a localizable text
// resolved through the installed translator, else its English default. Only English ships, so
// no translator is installed today; installing one later changes no model.

#include "architecture/presentation/LocalizedStringResource.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::LocalizedText {

/// The translation of a key in the current locale, or none.
using Translator = std::function<std::optional<std::string>(std::string_view key)>;

/// Replaces the process-wide translator (an empty function removes it). Safe from any thread;
/// the translator itself is called outside any lock of this module.
void installTranslator(Translator translator);

/// The translation of the resource's key, else its default value.
std::string resolved(const Architecture::LocalizedStringResource& resource);

/// The resolved text with its "%@" placeholders filled in order ("%1$@", "%2$@" by position);
/// "%%" is a percent sign. A placeholder without an argument is left as it stands.
std::string formatted(const Architecture::LocalizedStringResource& format,
                      std::initializer_list<std::string_view> arguments);

} // namespace Vantrel::LocalizedText
