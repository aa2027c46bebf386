/*
 * Checks Base64 in both directions on known byte strings, and that text without the right length,
 * padding or alphabet is refused.
 */
#include "client/support/Base64.h"

#include <gtest/gtest.h>

using namespace Vantrel;

TEST(Base64Test, EncodesAndDecodesTheStandardVectors)
{
    // The last row is given its length, since a plain literal would end before its zero byte. It
    // also brings out both + and /.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\x00", 3), "+/8A"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::encoded(bytes), text);
        EXPECT_EQ(Base64::decoded(text), bytes);
    }
}

TEST(Base64Test, RefusesTextOutsideTheForm)
{
    for (const char* text : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Z=g=", "Zm-v", "Zm_v", "Zm9v\n", " Zm9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::decoded(text), std::nullopt);
    }
    // Bits the padding leaves unused do not matter.
    EXPECT_EQ(Base64::decoded("Zh=="), "f");
}
