/*
 * Builds error texts, reports continuation mistakes and keeps task-local values. An error's text
 * is made on first request and cached in an atomic pointer; task-local bindings form a linked
 * chain whose head changes as scopes open and close.
 */
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Error.h"
#include "architecture/runtime/TaskLocal.h"

#include <cstdio>
#include <cstdlib>

namespace Architecture {

Error::~Error() { delete what_.load(std::memory_order_acquire); }

const char* Error::what() const noexcept
{
    if (const std::string* text = what_.load(std::memory_order_acquire)) {
        return text->c_str();
    }
    std::string* made = nullptr;
    try {
        made = new std::string(description());
    } catch (...) {
        return "error";
    }
    std::string* expected = nullptr;
    // Threads may race to build the text, and one pointer wins. A loser's exchange leaves the
    // winning pointer in expected, so it frees its own copy and returns the shared one.
    if (!what_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made;
        return expected->c_str();
    }
    return made->c_str();
}

ErrorInfo errorInfo(const std::exception_ptr& error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return {e.domain(), e.code(), e.description()};
    } catch (const std::exception& e) {
        return {"std::exception", 0, e.what()};
    } catch (...) {
        return {"unknown", 0, "unknown error"};
    }
}

namespace detail {

void continuationMisuse(const char* what, const std::source_location& where) noexcept
{
    std::fprintf(stderr, "Fatal error: %s in %s (%s:%u)\n", what, where.function_name(), where.file_name(),
                 static_cast<unsigned>(where.line()));
    std::fflush(stderr);
    std::abort();
}

void continuationLeaked(const std::source_location& where) noexcept
{
    std::fprintf(stderr, "warning: a continuation of %s was dropped without being resumed\n", where.function_name());
}

LocalBindingScope::LocalBindingScope(const void* key, std::shared_ptr<const void> value)
    : saved_(currentLocals())
{
    currentLocals() = std::make_shared<const LocalBinding>(LocalBinding{key, std::move(value), saved_});
}

// Puts the earlier chain back, so nested scopes must end in reverse order of creation.
LocalBindingScope::~LocalBindingScope() { currentLocals() = std::move(saved_); }

// Searches from the newest binding, so an inner scope hides an outer one with the same key. The
// result points into the binding and is valid only while that binding lives; null means that no
// binding has the key.
const std::shared_ptr<const void>* findLocal(const void* key) noexcept
{
    for (const LocalBinding* binding = currentLocals().get(); binding; binding = binding->next.get()) {
        if (binding->key == key) {
            return &binding->value;
        }
    }
    return nullptr;
}

} // namespace detail
} // namespace Architecture
