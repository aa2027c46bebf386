/*
 * Checks the texts, equality and case accessors of `AppError`, and above all how it is built from
 * other exceptions. The small error classes each stand for one kind of source: one that supplies
 * its own mapping, one that only resembles a cancellation, and one whose mapping is declared from
 * outside. That declaration runs during static initialization, and the conversion test depends on
 * it. Conversions are exercised both from an exception pointer and from a caught `std::exception`
 * reference, which must agree.
 */
#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Architecture::AppError;
using Architecture::AppErrorConvertible;
using Architecture::CancellationError;

namespace {

// A lower-layer error that knows its own application error, the way the network error will.
class ConvertibleError final : public Architecture::Error, public AppErrorConvertible {
public:
    explicit ConvertibleError(AppError mapped) : mapped_(std::move(mapped)) {}
    std::string domain() const override { return "Test.ConvertibleError"; }
    std::int64_t code() const override { return 7; }
    std::string description() const override { return "convertible"; }
    AppError appError() const override { return mapped_; }

private:
    AppError mapped_;
};

// Reports a cancellation in its own terms, without being the runtime's cancellation.
class TransportCancelled final : public Architecture::Error {
public:
    std::string domain() const override { return "Test.Transport"; }
    std::int64_t code() const override { return -999; }
    std::string description() const override { return "transport cancelled"; }
};

// An error from a library below this one, which cannot implement AppErrorConvertible: the
// application declares its mapping instead.
class LowerLayerError : public std::runtime_error {
public:
    LowerLayerError(int status, bool cancelled) : std::runtime_error("lower"), status(status), cancelled(cancelled) {}
    int status;
    bool cancelled;
};
// No conversion is declared for this type itself, so its test row passes only if the one declared
// for the base class also applies to derived errors.
class DerivedLowerLayerError final : public LowerLayerError {
public:
    DerivedLowerLayerError() : LowerLayerError(404, false) {}
};

// Registering from the initializer of a namespace-scope constant does it once per process instead
// of in each test. The value is always true; it exists so that a test can refer to the
// registration.
const bool kLowerLayerConversionDeclared = [] {
    Architecture::declareAppErrorConversion<LowerLayerError>([](const LowerLayerError& error) {
        // Tested before the status, so `LowerLayerError(0, true)` becomes "request cancelled" and
        // not "status 0".
        if (error.cancelled) {
            return AppError::network("request cancelled");
        }
        // 404 has a case of its own; another status such as 500 becomes the network error "status
        // 500".
        return error.status == 404 ? AppError::notFound() : AppError::network("status " + std::to_string(error.status));
    });
    return true;
}();

// The type is deduced from the argument, so the pointer holds exactly the class that was passed.
// Handing over a base reference would slice the error and spoil the row for the derived type.
template <class E>
std::exception_ptr thrown(E error) { return std::make_exception_ptr(std::move(error)); }

} // namespace

TEST(AppErrorTest, DescriptionsAreTheUserFacingTexts) {
    struct Case {
        AppError error;
        std::string description;
    };
    // The empty and padded texts show that nothing is trimmed or replaced: the prefix stays even
    // with no text after it, and an unknown error shows its text alone.
    const Case cases[] = {
        {AppError::network("offline"), "Network error: offline"},
        {AppError::network(""), "Network error: "},
        {AppError::validation(" name  "), "Validation error:  name  "},
        {AppError::unknown("boom"), "boom"},
        {AppError::unknown(""), ""},
        {AppError::notFound(), "Resource not found"},
        {AppError::decoding(), "Failed to decode response"},
        {AppError::concurrencyViolation(), "A concurrency rule was violated"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.description);
        // Code that knows only `std::exception` must read the same text through `what()`.
        EXPECT_STREQ(c.error.what(), c.description.c_str());
    }
}

TEST(AppErrorTest, EqualityComparesCaseAndText) {
    EXPECT_EQ(AppError::notFound(), AppError::notFound());
    EXPECT_EQ(AppError::network("a"), AppError::network("a"));
    EXPECT_NE(AppError::unknown("a"), AppError::unknown("b"));
    // The same text in different cases must not compare equal, so the text alone cannot decide.
    EXPECT_NE(AppError::validation("same"), AppError::network("same"));
    EXPECT_NE(AppError::network("same"), AppError::unknown("same"));
    EXPECT_NE(AppError::decoding(), AppError::notFound());
    // Same description, different case.
    EXPECT_NE(AppError::unknown("Resource not found"), AppError::notFound());
}

TEST(AppErrorTest, ConversionFollowsTheRulesInOrder) {
    // Without the declaration the three "declared conversion" rows would test a different rule, so
    // the test stops here.
    ASSERT_TRUE(kLowerLayerConversionDeclared);
    struct Case {
        const char* name;
        std::exception_ptr error;
        AppError expected;
    };
    // Each row is picked so that a wrong order of rules shows in the result. Only the runtime's
    // own `CancellationError` gets the "Operation cancelled: " prefix; `TransportCancelled` keeps
    // just its description, and a plain standard exception keeps its `what()` text.
    const Case cases[] = {
        {"app error passes through", thrown(AppError::validation("x")), AppError::validation("x")},
        {"convertible gives its mapping", thrown(ConvertibleError(AppError::notFound())), AppError::notFound()},
        // Its mapping wins even when it stands for a cancellation.
        {"convertible before cancellation", thrown(ConvertibleError(AppError::network("cancelled"))),
         AppError::network("cancelled")},
        {"runtime cancellation", thrown(CancellationError()),
         AppError::unknown("Operation cancelled: CancellationError()")},
        {"own cancellation is not the runtime's", thrown(TransportCancelled()), AppError::unknown("transport cancelled")},
        {"declared conversion", thrown(LowerLayerError(500, false)), AppError::network("status 500")},
        {"declared conversion of a derived type", thrown(DerivedLowerLayerError()), AppError::notFound()},
        {"declared conversion standing for a cancellation", thrown(LowerLayerError(0, true)),
         AppError::network("request cancelled")},
        {"standard exception", thrown(std::runtime_error("disk full")), AppError::unknown("disk full")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppError(c.error), c.expected);
        // Rethrowing repeats the conversion from a base-class reference, where the concrete type
        // has to be recovered from the object. Errors in the table must derive from
        // `std::exception`, or they would escape this handler and fail the test.
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            EXPECT_EQ(AppError(e), c.expected);
        }
    }
}

TEST(AppErrorTest, ConversionIsIdempotentAndNeverFails) {
    const AppError once(thrown(std::runtime_error("x")));
    // Converting an `AppError` again must return it unchanged, without wrapping the unknown error
    // in a second one.
    const AppError twice(thrown(once));
    EXPECT_EQ(twice, once);
    EXPECT_TRUE(twice.isUnknown());

    // Not even a non-standard exception stops it.
    const AppError odd(std::make_exception_ptr(42));
    // Only the case is checked, since an `int` offers no description to compare.
    EXPECT_TRUE(odd.isUnknown());
}

TEST(AppErrorTest, CaseAccessors) {
    const AppError network = AppError::network("down");
    // Asserted rather than expected, because the next line dereferences `asNetwork()`.
    ASSERT_TRUE(network.isNetwork());
    EXPECT_EQ(network.asNetwork()->description, "down");
    // Asking for a case the error does not hold gives a null pointer, so callers can test and read
    // in one step.
    EXPECT_EQ(network.asValidation(), nullptr);
    EXPECT_TRUE(AppError::notFound().isNotFound());
    // Requires only that the two codes differ, leaving their values free to change.
    EXPECT_NE(AppError::notFound().code(), AppError::decoding().code());
}
