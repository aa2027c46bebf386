/*
 * Resolves localizable texts through one process-wide translator and fills in their placeholders.
 * installTranslator swaps a shared pointer under a mutex; resolved copies that pointer under the
 * same mutex and calls the translator after releasing it. The copy keeps the old translator alive
 * for a call still running while another thread installs a new one.
 */
#include "client/text/LocalizedText.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Vantrel::LocalizedText {

namespace {

std::mutex& translatorMutex()
{
    // Never freed, so texts can still be resolved while other statics are destroyed at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Hands out a reference to the shared pointer itself, so callers must hold translatorMutex() for
// as long as they use it.
std::shared_ptr<const Translator>& installed()
{
    static auto* translator = new std::shared_ptr<const Translator>;
    return *translator;
}

std::shared_ptr<const Translator> currentTranslator()
{
    std::lock_guard lock(translatorMutex());
    return installed();
}

} // namespace

void installTranslator(Translator translator)
{
    // Built before the lock is taken, which keeps the allocation and the move out of the locked
    // section.
    std::shared_ptr<const Translator> held =
        translator ? std::make_shared<const Translator>(std::move(translator)) : nullptr;
    {
        std::lock_guard lock(translatorMutex());
        installed().swap(held);
    }
    // The previous translator is released here, outside the lock.
}

std::string resolved(const Architecture::LocalizedStringResource& resource)
{
    if (const auto translator = currentTranslator()) {
        // A translator that returns none for a key falls through to the default value.
        if (std::optional<std::string> text = (*translator)(resource.key())) {
            return std::move(*text);
        }
    }
    return resource.defaultValue();
}

std::string formatted(const Architecture::LocalizedStringResource& format,
                      std::initializer_list<std::string_view> arguments)
{
    const std::string text = resolved(format);
    const std::vector<std::string_view> values(arguments);
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end is copied as it is; this test also makes reading text[i + 1] below
        // valid.
        if (text[i] != '%' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        if (text[i + 1] == '@' && next < values.size()) {
            // Only "%@" advances `next`; numbered placeholders leave it alone, so "%2$@ %@" with a
            // and b gives "b a". Inserted arguments are not scanned again, so a "%" inside one
            // stays literal.
            result += values[next++];
            ++i;
            continue;
        }
        // "%<n>$@": the n-th argument.
        std::size_t j = i + 1;
        std::size_t position = 0;
        // Reading stops once position reaches 100, so it never exceeds 999 and cannot overflow on
        // a long run of digits.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && position < 100) {
            position = position * 10 + static_cast<std::size_t>(text[j] - '0');
            ++j;
        }
        if (j + 1 < text.size() && j > i + 1 && text[j] == '$' && text[j + 1] == '@' && position >= 1 &&
            position <= values.size()) {
            result += values[position - 1];
            i = j + 1;
            continue;
        }
        // Only the "%" is copied here; the characters after it pass through the loop as ordinary
        // text, which leaves an unmatched placeholder intact.
        result += text[i];
    }
    return result;
}

} // namespace Vantrel::LocalizedText
