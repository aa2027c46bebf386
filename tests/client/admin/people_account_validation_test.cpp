// The account fields an administrator may send for a person.

#include "client/presentation/admin/shared/AdminPersonAccountValidation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vantrel {
namespace {

// Passes one email, display name and path per table row to a single static check and compares the
// returned message, where no value means the fields are accepted. The rows also fix the order of
// the checks: email first, then name, then path, and the first failure decides the text. The
// helper builds names of an exact length, so the limit can be tried at 128 and at 129 characters.
// No state is carried from one row to the next, so rows can be added or reordered freely.
std::string repeated(const std::string& unit, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += unit;
    }
    return text;
}

TEST(AdminPersonAccountValidation, FirstFailingCheckGivesTheMessage)
{
    const std::string email = "Enter a valid email address.";
    const std::string name = "Display name must be 128 characters or fewer.";
    const std::string path = "Use an existing /profile-images/ path, or leave it empty.";
    // A family of four: seven code points, one user-perceived character.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                               "\xF0\x9F\x91\xA6";
    // An empty `expected` means the three fields pass together; otherwise it holds the exact text
    // of the first failure.
    struct Case {
        std::string email;
        std::string displayName;
        std::string path;
        std::optional<std::string> expected;
    };
    // Surrounding blanks are ignored but blanks inside an address are refused, Unicode ones
    // included. The name limit counts user-perceived characters: 128 families are 896 code points
    // and 3200 bytes and still pass, while one more "x" makes 129 and fails. A path of blanks
    // counts as empty, and ".." is refused even inside a file name such as a..b.jpg.
    const Case cases[] = {
        {"ada@example.test", "", "", std::nullopt},
        {"  ada@example.test \n", "", "", std::nullopt},
        {"ada @example.test", "", "", email},
        {"ada@example\t.test", "", "", email},
        {"ada\xC2\xA0@example.test", "", "", email},       // U+00A0 inside
        {"ada@exa\xE2\x80\x83mple.test", "", "", email},   // U+2003 inside
        {"ada.example.test", "", "", email},
        {"ada@@example.test", "", "", email},
        {"a@b@example.test", "", "", email},
        {"@example.test", "", "", email},
        {"ada@example", "", "", email},
        {"ada@.test", "", "", std::nullopt},
        {"", "", "", email},
        {"   ", "", "", email},
        {"bad", repeated("x", 129), "bad", email},
        {"ada@example.test", repeated("x", 128), "", std::nullopt},
        {"ada@example.test", "  " + repeated("x", 128) + "\n", "", std::nullopt},
        {"ada@example.test", repeated("x", 129), "bad", name},
        {"ada@example.test", repeated(family, 128), "", std::nullopt},
        {"ada@example.test", repeated(family, 128) + "x", "", name},
        {"ada@example.test", "", "   ", std::nullopt},
        {"ada@example.test", "", "/profile-images/", path},
        {"ada@example.test", "", " /profile-images/ ", path},
        {"ada@example.test", "", "/profile-images/ada.jpg", std::nullopt},
        {"ada@example.test", "", " /profile-images/ada.jpg\n", std::nullopt},
        {"ada@example.test", "", "/profile-images/../secret", path},
        {"ada@example.test", "", "/profile-images/a..b.jpg", path},
        {"ada@example.test", "", "profile-images/ada.jpg", path},
        {"ada@example.test", "", "/avatars/ada.jpg", path},
    };
    for (const Case& c : cases) {
        // The name is reported by its size because it can run to thousands of bytes, and the
        // brackets make blanks at the ends of the other fields visible.
        EXPECT_EQ(AdminPersonAccountValidation::message(c.email, c.displayName, c.path), c.expected)
            << "[" << c.email << "] [" << c.displayName.size() << " bytes] [" << c.path << "]";
    }
}

} // namespace
} // namespace Vantrel
