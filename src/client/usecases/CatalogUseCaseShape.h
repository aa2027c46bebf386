#pragma once

// The one shape of every catalogue use-case operation: a start line, one repository call, a
// success line built from the result, and the result handed back unchanged. A cancellation is
// logged at info and rethrown as it came; any other failure is converted to `AppError`, logged
// at error level and thrown. Every text is built only when its level is enabled.

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Task.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/usecases/UseCaseLog.h"

#include <exception>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

namespace Vantrel::CatalogUseCaseShape {

/// The locale as the lines show it: "-" when absent.
inline std::string localeText(const std::optional<std::string>& locale) { return locale.value_or("-"); }

/// A line whose text is known before the call (built once, handed out on each use).
inline auto constantText(std::string text)
{
    return [text = std::move(text)] { return text; };
}

/// Whether a cancellation takes the cancellation branch or, like every other failure, the
/// conversion to `AppError`.
enum class Cancellation { rethrown, converted };

/// Passed as `success` by an operation that logs nothing when it succeeds.
struct NoSuccessLine {};

/// Passed as `start` by an operation that logs nothing when it starts.
struct NoStartLine {};

/// `start`, `cancelled` and `failurePrefix` are callables returning text (or literals, for
/// `start` and `cancelled`); `start` may be `NoStartLine`; `call` makes the repository's task,
/// after the start line; `success` takes the result (nothing, for a task without one) or is
/// `NoSuccessLine`.
template <class Call, class Start, class Success, class Cancelled, class FailurePrefix,
          class Value = typename std::invoke_result_t<Call&>::value_type>
Architecture::Task<Value> run(UseCaseLog log, const char* function, Start start, Call call,
                              Success success, Cancelled cancelled, FailurePrefix failurePrefix,
                              Cancellation cancellation = Cancellation::rethrown,
                              std::source_location where = std::source_location::current())
{
    if constexpr (!std::is_same_v<Start, NoStartLine>) {
        log.info(function, start, where);
    }
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<Value>) {
            co_await call();
            if constexpr (!std::is_same_v<Success, NoSuccessLine>) {
                log.info(function, success, where);
            }
            co_return;
        } else {
            Value value = co_await call();
            if constexpr (!std::is_same_v<Success, NoSuccessLine>) {
                log.info(function, [&] { return success(value); }, where);
            }
            co_return value;
        }
    } catch (const Architecture::CancellationError&) {
        if (cancellation == Cancellation::converted) {
            failure = std::current_exception();
        } else {
            log.info(function, cancelled, where);
            throw;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    throw log.failure(function, failurePrefix(), convertToAppError(failure), where);
}

} // namespace Vantrel::CatalogUseCaseShape
