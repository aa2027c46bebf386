/*
 * Turns a thrown exception into an AppError, trying the most specific mapping first and ending at
 * Unknown with the exception's own text. Both converting constructors rely on convert(), which
 * picks by dynamic type; the exception_ptr one has to rethrow to get at that type. Mappings
 * declared at run time sit in one process-wide list behind a mutex, and convert() consults them
 * only after the error's own mapping.
 */
#include "architecture/core/AppError.h"

#include "architecture/runtime/Cancellation.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Architecture {
namespace {

using Conversions = std::vector<detail::AppErrorConversion>;

// Declared once at start-up and read on every conversion: readers take a snapshot, a
// declaration replaces it. Never destroyed, so a conversion on a late thread at exit is safe.
struct ConversionRegistry {
    std::mutex mutex;
    std::shared_ptr<const Conversions> conversions = std::make_shared<const Conversions>();
};

ConversionRegistry& registry()
{
    static auto* instance = new ConversionRegistry();
    return *instance;
}

// The lock covers only the pointer copy. Conversions then run without the mutex, so one that
// itself builds an AppError does not deadlock.
std::shared_ptr<const Conversions> declaredConversions()
{
    ConversionRegistry& r = registry();
    std::lock_guard guard(r.mutex);
    return r.conversions;
}

std::string textOf(const std::exception& error) {
    if (auto* described = dynamic_cast<const Error*>(&error)) {
        return described->description();
    }
    return error.what();
}

AppError convert(const std::exception& error) {
    if (auto* appError = dynamic_cast<const AppError*>(&error)) {
        return *appError;
    }
    // Checked before cancellation: a convertible error that wraps a cancellation keeps its
    // own mapping.
    if (auto* convertible = dynamic_cast<const AppErrorConvertible*>(&error)) {
        return convertible->appError();
    }
    // An empty result means the conversion does not handle this type, and the next one is asked.
    for (const auto& conversion : *declaredConversions()) {
        if (std::optional<AppError> converted = conversion(error)) {
            return *converted;
        }
    }
    if (dynamic_cast<const CancellationError*>(&error) != nullptr) {
        return AppError::unknown("Operation cancelled: " + textOf(error));
    }
    return AppError::unknown(textOf(error));
}

} // namespace

void detail::addAppErrorConversion(AppErrorConversion conversion)
{
    ConversionRegistry& r = registry();
    std::lock_guard guard(r.mutex);
    // Published lists are read without the lock, so the new entry goes into a copy, never into the
    // current list.
    auto extended = std::make_shared<Conversions>(*r.conversions);
    extended->push_back(std::move(conversion));
    r.conversions = std::move(extended);
}

AppError::AppError(const std::exception& error) : AppError(convert(error)) {}

// Starts as an empty Unknown; each branch below replaces it.
AppError::AppError(const std::exception_ptr& error) : AppError(AppError::unknown({})) {
    if (!error) {
        case_ = Unknown{errorInfo(error).description};
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        case_ = convert(thrown).case_;
    } catch (...) {
        // Something like `throw 42` has no what(), so errorInfo supplies the text.
        case_ = Unknown{errorInfo(error).description};
    }
}

std::string AppError::domain() const { return "Architecture.AppError"; }

// Network is 0, Unknown 2, ConcurrencyViolation 5: reordering the variant changes the codes.
std::int64_t AppError::code() const { return static_cast<std::int64_t>(case_.index()); }

std::string AppError::description() const {
    struct Describe {
        std::string operator()(const Network& c) const { return "Network error: " + c.description; }
        std::string operator()(const Validation& c) const { return "Validation error: " + c.description; }
        std::string operator()(const Unknown& c) const { return c.description; }
        std::string operator()(const NotFound&) const { return "Resource not found"; }
        std::string operator()(const Decoding&) const { return "Failed to decode response"; }
        std::string operator()(const ConcurrencyViolation&) const { return "A concurrency rule was violated"; }
    };
    // A new case does not compile until Describe handles it.
    return std::visit(Describe{}, case_);
}

} // namespace Architecture
