/*
 * Pins down what a qualification run reports: the one-line JSON summary, and the failure code that
 * a thrown error is reduced to. Results are built by hand, encoded, compared byte for byte with
 * literals and decoded again, so a change in key order, spelling or optional handling shows up
 * here. Errors travel as exception pointers through classify() and come back as a code plus an
 * optional system code. The last test ties the enum's numeric order to the published names in both
 * directions.
 */
#include "shell/qualification/MacQualificationResult.h"

#include "architecture/runtime/Cancellation.h"
#include "client/session/SessionCredentialStorageError.h"
#include "network/coding/JSONCoder.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vantrel {
namespace {

using Code = MacQualificationFailure::Code;
using Stage = MacQualificationResult::Stage;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

/// An error of the URL-loading domain that is not the library's own type.
class ForeignURLError final : public Architecture::Error {
public:
    explicit ForeignURLError(std::int64_t code) : code_(code) {}
    // Apart from the code, this string is what ties the error to URL loading, so classifying -999
    // as a cancellation further down has to rest on the domain and not on the C++ type.
    std::string domain() const override { return "NSURLErrorDomain"; }
    std::int64_t code() const override { return code_; }
    std::string description() const override { return "foreign"; }

private:
    std::int64_t code_;
};

TEST(QualificationResultTest, WritesOneCompactLineWithSortedKeysAndNoAbsentFields)
{
    // A fresh result already carries version 1 and stage "input". Optional fields without a value
    // are left out instead of being written as null. The newline is a separate literal because a
    // raw string would keep the backslash and the n as two characters.
    EXPECT_EQ(MacQualificationResult().encodedSummary(),
              R"({"identityVerified":false,"keychainVerified":false,"stage":"input","success":false,"version":1})"
              "\n");

    MacQualificationResult empty;
    // Recording a failure adds failureCode and leaves the stage where it was. This failure has no
    // system code, so no systemCode key appears.
    empty.record(MacQualificationFailure(Code::invalidInput));
    EXPECT_EQ(empty.encodedSummary(),
              R"({"failureCode":"invalidInput","identityVerified":false,"keychainVerified":false,"stage":"input","success":false,"version":1})"
              "\n");

    MacQualificationResult passed;
    passed.success = true;
    passed.stage = Stage::complete;
    passed.endpoint = MacQualificationEndpoint::localProduction;
    passed.keychainVerified = true;
    passed.identityVerified = true;
    passed.movieCount = 1;
    EXPECT_EQ(passed.encodedSummary(),
              R"({"endpoint":"localProduction","identityVerified":true,"keychainVerified":true,"movieCount":1,"stage":"complete","success":true,"version":1})"
              "\n");

    MacQualificationResult refused;
    refused.stage = Stage::profile;
    refused.endpoint = MacQualificationEndpoint::publicProduction;
    refused.keychainVerified = true;
    // Recording keeps what was set before: keychainVerified stays true beside the failure. In
    // sorted order systemCode falls between success and version.
    refused.record(MacQualificationFailure(Code::transport, -1004));
    const std::string line = refused.encodedSummary();
    EXPECT_EQ(line,
              R"({"endpoint":"publicProduction","failureCode":"transport","identityVerified":false,"keychainVerified":true,"stage":"profile","success":false,"systemCode":-1004,"version":1})"
              "\n");

    // It reads back as written.
    const VantrelNetwork::JSONDecoder decoder;
    // The encoded text still ends in its newline here, so the decoder has to accept trailing
    // whitespace.
    EXPECT_EQ(decoder.decode<MacQualificationResult>(line), refused);
    EXPECT_EQ(decoder.decode<MacQualificationResult>(passed.encodedSummary()), passed);
    // identityVerified is missing from this text. The flags are required keys, and a missing one
    // must not be read as false.
    EXPECT_THROW(decoder.decode<MacQualificationResult>(R"({"version":1,"success":false,"stage":"input","keychainVerified":false})"),
                 std::exception);
    // Stage names are matched with their exact case: "Input" is refused where "input" would
    // decode.
    EXPECT_THROW(decoder.decode<MacQualificationResult>(
                     R"({"version":1,"success":false,"stage":"Input","keychainVerified":false,"identityVerified":false})"),
                 std::exception);
}

TEST(QualificationResultTest, ClassifiesEveryErrorFamily)
{
    using Error = SessionCredentialStorageError;
    // The error is taken by value with its concrete type, because make_exception_ptr stores the
    // static type of its argument. Passing it through a base class would slice it and the
    // classification would see the wrong type.
    const auto classify = [](auto error) {
        return MacQualificationFailure::classify(std::make_exception_ptr(std::move(error)));
    };
    // Leaving out the system code means the comparison demands that there is none, not that it is
    // ignored.
    const auto failure = [](Code code, std::optional<std::int64_t> systemCode = std::nullopt) {
        return MacQualificationFailure(code, systemCode);
    };

    // A failure that is already classified passes through with its code unchanged.
    EXPECT_EQ(classify(MacQualificationFailure(Code::catalogShape)), failure(Code::catalogShape));
    EXPECT_EQ(classify(Architecture::CancellationError()), failure(Code::cancelled));

    EXPECT_EQ(classify(Error::accessDenied(-34018)), failure(Code::keychainDenied, -34018));
    EXPECT_EQ(classify(Error::accessDenied(-25293)), failure(Code::keychainDenied, -25293));
    // The factory takes no status, yet -25308 is expected, so this number is supplied along the
    // way and not by the caller.
    EXPECT_EQ(classify(Error::interactionNotAllowed()), failure(Code::keychainDenied, -25308));
    EXPECT_EQ(classify(Error::unavailable(-25291)), failure(Code::keychainUnavailable, -25291));
    // These four storage errors share one code and carry no number; the streamed description tells
    // which of them broke.
    for (const Error& error : {Error::invalidData(), Error::writeFailed(), Error::rollbackFailed(),
                               Error::migrationVerificationFailed()}) {
        EXPECT_EQ(classify(error), failure(Code::keychainVerification)) << error.description();
    }

    // The transport wrapper is opened and the URL error inside supplies the number:
    // cannotConnectToHost gives -1004.
    EXPECT_EQ(classify(NetworkError::transport(URLError(URLError::Code::cannotConnectToHost))),
              failure(Code::transport, -1004));
    EXPECT_EQ(classify(NetworkError::transport(URLError(URLError::Code::timedOut))), failure(Code::transport, -1001));
    // A cancelled request counts as a cancellation even inside a transport error, and it keeps its
    // -999.
    EXPECT_EQ(classify(NetworkError::transport(URLError(URLError::Code::cancelled))), failure(Code::cancelled, -999));
    // The wrapped error is no URL error, so the code is still transport but there is no number to
    // report.
    EXPECT_EQ(classify(NetworkError::transport(std::runtime_error("socket"))), failure(Code::transport));
    // For HTTP failures the system code holds the response status, with or without a decoded error
    // payload.
    EXPECT_EQ(classify(NetworkError::badStatus(302, std::nullopt)), failure(Code::http, 302));
    EXPECT_EQ(classify(NetworkError::api(401, VantrelNetwork::APIErrorPayload{true, "Unauthorized", std::nullopt, std::nullopt})),
              failure(Code::http, 401));
    EXPECT_EQ(classify(NetworkError::decoding(std::runtime_error("shape"))), failure(Code::decoding));
    for (const NetworkError& error : {NetworkError::interceptor(std::runtime_error("x")), NetworkError::invalidURL(),
                                      NetworkError::retryLimitReached(), NetworkError::unknown()}) {
        EXPECT_EQ(classify(error), failure(Code::unexpected)) << error.description();
    }

    // A URL error thrown without the network wrapper gets the same treatment as a wrapped one.
    EXPECT_EQ(classify(URLError(URLError::Code::notConnectedToInternet)), failure(Code::transport, -1009));
    EXPECT_EQ(classify(ForeignURLError(-999)), failure(Code::cancelled, -999));
    EXPECT_EQ(classify(std::logic_error("anything")), failure(Code::unexpected));
    // An int is not a std::exception, so classification also needs a fallback for arbitrary thrown
    // types.
    EXPECT_EQ(classify(42), failure(Code::unexpected));
}

TEST(QualificationResultTest, CodesKeepTheirNames)
{
    // The position in this list is the numeric value of the code: "http" is at index 11 and must
    // be Code 11. Inserting or reordering an enumerator shifts the later ones and fails here,
    // while one appended at the end needs a new entry to be covered.
    const std::vector<std::string_view> names{
        "invalidInput",    "inputTimeout",        "inputIO",          "cancelled",    "keychainDenied",
        "keychainUnavailable", "keychainVerification", "keychainCleanup", "identityMismatch", "catalogShape",
        "transport",       "http",                "decoding",         "unexpected"};
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto code = static_cast<Code>(index);
        EXPECT_EQ(rawValue(code), names[index]);
        // The lookup by name has to undo rawValue(), which also rules out two codes sharing a
        // name.
        EXPECT_EQ(qualificationFailureCode(names[index]), code);
    }
    EXPECT_EQ(MacQualificationFailure(Code::http, 401).description(), "http(systemCode: 401)");
}

} // namespace
} // namespace Vantrel
