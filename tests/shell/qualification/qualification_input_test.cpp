/*
 * Checks which documents MacQualificationInput::decode accepts and refuses, that a decoded input
 * prints only a redacted text, and what each endpoint stands for. The cases start from document(),
 * whose defaults make an acceptable text, and change the part under test. Refusals go through
 * rejects(), which wants the same invalidInput failure whatever was wrong with the text.
 */
#include "shell/qualification/MacQualificationInput.h"

#include "client/config/APIConfiguration.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Vantrel {
namespace {

using Code = MacQualificationFailure::Code;

constexpr const char* userText = "0000000A-0000-0000-0000-0000000000B1";

std::string document(const std::string& token, const std::string& user = userText,
                     const std::string& endpoint = "localProduction")
{
    return R"({"accessToken":")" + token + R"(","expectedUserID":")" + user + R"(","endpoint":")" + endpoint + R"("})";
}

// False means that the text was accepted or that another failure came out. An exception of another
// type is not caught and fails the calling test.
bool rejects(const std::string& data)
{
    try {
        (void)MacQualificationInput::decode(data);
    } catch (const MacQualificationFailure& failure) {
        return failure == MacQualificationFailure(Code::invalidInput);
    }
    return false;
}

TEST(QualificationInputTest, AcceptsExactlyTheThreeKeysWithinTheLimits)
{
    const MacQualificationInput input = MacQualificationInput::decode(document("tok.en-1~!"));
    EXPECT_EQ(input.accessToken(), "tok.en-1~!");
    EXPECT_EQ(input.endpoint(), MacQualificationEndpoint::localProduction);
    // Either letter case names the same user.
    EXPECT_EQ(MacQualificationInput::decode(document("t", "0000000a-0000-0000-0000-0000000000b1")).expectedUserID(),
              input.expectedUserID());
    EXPECT_EQ(MacQualificationInput::decode(document("t", userText, "publicProduction")).endpoint(),
              MacQualificationEndpoint::publicProduction);

    // A token of 4096 characters, and a document of exactly 8192 bytes padded with white space.
    EXPECT_NO_THROW(MacQualificationInput::decode(document(std::string(4096, 'x'))));
    std::string padded = document("t");
    // The spaces go right after the opening brace, where JSON allows them, so only the length
    // changes. document("t") has 104 bytes, which makes 8088 spaces.
    padded.insert(1, std::string(8192 - padded.size(), ' '));
    ASSERT_EQ(padded.size(), 8192u);
    EXPECT_NO_THROW(MacQualificationInput::decode(padded));
}

TEST(QualificationInputTest, RefusesAnyOtherDocumentWithoutSayingWhy)
{
    std::string oversized = document("t");
    // One byte over the limit: 104 bytes and 8089 spaces. The text is still well-formed JSON, so
    // its length is the only thing wrong with it.
    oversized.insert(1, std::string(8193 - oversized.size(), ' '));
    // The literals written out in full cover what document() can't build: a missing key, a fourth
    // key, and values that aren't strings.
    const std::vector<std::string> refused{
        "",
        oversized,
        "not json",
        R"(["t"])",
        R"("text")",
        document("t") + "x",
        R"({"accessToken":"t","expectedUserID":"0000000A-0000-0000-0000-0000000000B1"})",
        R"({"accessToken":"t","expectedUserID":"0000000A-0000-0000-0000-0000000000B1","endpoint":"localProduction","extra":1})",
        R"({"accessToken":7,"expectedUserID":"0000000A-0000-0000-0000-0000000000B1","endpoint":"localProduction"})",
        R"({"accessToken":"t","expectedUserID":null,"endpoint":"localProduction"})",
        document("t", "0000000A00000000000000000000000000B1"),
        document("t", "{0000000A-0000-0000-0000-0000000000B1}"),
        document("t", " 0000000A-0000-0000-0000-0000000000B1"),
        document("t", userText, "LocalProduction"),
        document("t", userText, "localproduction"),
        document("t", userText, "development"),
        document(""),
        document(std::string(4097, 'x')),
        document("with space"),
        document("tab\\there"),
        document("caf\xC3\xA9"),
        document("nul\\u0000"),
        document("del\x7F"),
    };
    for (const std::string& data : refused) {
        // Cut to 120 characters so that a failing oversized case doesn't fill the log.
        EXPECT_TRUE(rejects(data)) << data.substr(0, 120);
    }
}

TEST(QualificationInputTest, NeverShowsItsFields)
{
    const MacQualificationInput input = MacQualificationInput::decode(document("canary-token"));
    EXPECT_EQ(input.description(), "MacQualificationInput(<redacted>)");
    EXPECT_EQ(input.debugDescription(), "MacQualificationInput(<redacted>)");
    std::ostringstream printed;
    printed << input;
    EXPECT_EQ(printed.str(), "MacQualificationInput(<redacted>)");
    // GoogleTest prints values this way when an assertion fails, so a failed comparison of inputs
    // keeps the token out of the test log.
    EXPECT_EQ(::testing::PrintToString(input), "MacQualificationInput(<redacted>)");
}

TEST(QualificationInputTest, EndpointsNameTheProductionServerAndTheLoopbackPort)
{
    EXPECT_EQ(baseURL(MacQualificationEndpoint::publicProduction), APIConfiguration::production().baseURL());
    EXPECT_EQ(baseURL(MacQualificationEndpoint::localProduction).absoluteString(), "http://127.0.0.1:3005");
    // An endpoint later added to this list is checked here without a new line: its raw value has
    // to parse back to itself.
    for (const MacQualificationEndpoint endpoint : allMacQualificationEndpoints) {
        EXPECT_EQ(qualificationEndpoint(rawValue(endpoint)), endpoint);
    }
}

} // namespace
} // namespace Vantrel
