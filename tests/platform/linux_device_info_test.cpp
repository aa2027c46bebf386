/*
 * Checks how the hardware model, kernel version and device label are derived on Linux. The model
 * lookup takes its root folder as an argument, so each table row decides which firmware files
 * exist, while the version and text helpers are fed strings directly. Only the end of the second
 * test asks the running machine, and it checks the answer's form rather than an exact value.
 */
#include "platform/LinuxDeviceInfo.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace Vantrel;
namespace fs = std::filesystem;
/// A stand-in for "/" holding only the firmware files a test writes.
using FakeRoot = Vantrel::Testing::ScratchFolder;

namespace {

constexpr const char* productName = "sys/class/dmi/id/product_name";
constexpr const char* deviceTreeModel = "sys/firmware/devicetree/base/model";

} // namespace

TEST(LinuxDeviceInfoTest, HardwareModelFromTheFirmware)
{
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        std::optional<std::string_view> product;
        std::optional<std::string_view> deviceTree;
        std::optional<std::string> expected;
    };
    // The sv suffix keeps embedded NULs: "\0Board"sv has six characters, where a plain C string
    // would end at once.
    const Case cases[] = {
        {"product name", "Laptop 14\n"sv, "Board\0"sv, "Laptop 14\n"},
        {"device tree, cut at NUL", std::nullopt, "Raspberry Pi 4 Model B Rev 1.4\0junk"sv, "Raspberry Pi 4 Model B Rev 1.4"},
        {"blank product name", " \n"sv, "Board\0"sv, "Board"},
        {"invalid UTF-8 replaced", "Caf\xe9 \xc3\xa9\n"sv, std::nullopt, "Caf\uFFFD \u00e9\n"},
        {"leading NUL: empty, not absent", std::nullopt, "\0Board"sv, ""},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeRoot root;
        // An absent optional leaves the file out altogether, which is a different case from a
        // blank file.
        if (c.product) {
            root.write(productName, *c.product);
        }
        if (c.deviceTree) {
            root.write(deviceTreeModel, *c.deviceTree);
        }
        EXPECT_EQ(hardwareModel(root.path()), c.expected) << c.name;
    }

    // With no firmware file the model is nullopt, and the label falls back to "PC".
    FakeRoot empty;
    EXPECT_EQ(MacDeviceInfoProvider([&] { return hardwareModel(empty.path()); }, [] { return kernelVersion("6.1.0"); })
                  .deviceLabel(),
              "PC \u00b7 Linux 6.1.0");
}

TEST(LinuxDeviceInfoTest, KernelReleaseAndText)
{
    struct Case {
        const char* release;
        OperatingSystemVersion expected;
    };
    // Missing parts count as 0, and a suffix or fourth number is dropped.
    const Case releases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}}, {"6.1.55+rpt-rpi-v8", {6, 1, 55}}, {"5.15", {5, 15, 0}},
        {"6", {6, 0, 0}},              {"6.8.0-rc1", {6, 8, 0}},           {"4.19.0.1", {4, 19, 0}},
        {"", {0, 0, 0}},               {"linux", {0, 0, 0}},
    };
    for (const Case& c : releases) {
        EXPECT_EQ(kernelVersion(c.release), c.expected) << c.release;
    }

    using namespace std::string_view_literals;
    // Every byte of an ill-formed sequence gets its own U+FFFD: three for the surrogate, four
    // beyond U+10FFFF, two for the overlong form.
    EXPECT_EQ(textBeforeNul("\xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf ok"sv), "\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD ok");
    EXPECT_EQ(textBeforeNul("\xf0\x9f\x8e\xac"sv), "\U0001F3AC");
    EXPECT_EQ(textBeforeNul("\xe2\x82"sv), "\uFFFD\uFFFD");

    // The live sources answer on this machine.
    const auto label = makeLiveDeviceInfoProvider().deviceLabel();
    // Must stop the test here, since label is dereferenced next.
    ASSERT_TRUE(label.has_value());
    EXPECT_NE(label->find(" \u00b7 Linux "), std::string::npos) << *label;
    EXPECT_TRUE(liveMachineIdentifier().has_value());
}
