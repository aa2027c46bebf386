#pragma once

// What the detail pages' loads share: the answer of one child task of a load, kept until the
// load reads it, and the text of a thrown error as its thrower describes it.

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel {

template <class T>
struct DetailLoadAnswer {
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
};

/// Runs `operation` and keeps its value or its failure in `answer`; never throws.
template <class T>
Architecture::Task<void> collectDetailLoadAnswer(Architecture::Task<T> operation, DetailLoadAnswer<T>& answer)
{
    try {
        answer.value = co_await std::move(operation);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    answer.done = true;
}

/// The error as its thrower describes it, a cancellation passed on unchanged included.
inline std::string thrownDetailErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::Error& described) {
        return described.description();
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace Vantrel
