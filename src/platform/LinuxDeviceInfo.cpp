/*
 * Reads the hardware model from firmware attribute files and the kernel release and architecture
 * from `uname`, and hands the model and kernel sources to the device label provider. Text from the
 * firmware and the architecture name pass through `textBeforeNul`, which makes them valid UTF-8.
 * Nothing is cached here: each call asks the system again.
 */
#include "platform/LinuxDeviceInfo.h"

#include "network/support/Text.h"

#include <sys/utsname.h>

#include <algorithm>
#include <fstream>

namespace Vantrel {

namespace {

// Firmware attributes are at most a page; read no more than that.
constexpr std::size_t attributeLimit = 4096;

// Absent when the file cannot be opened or read; an empty file gives an empty string instead.
std::optional<std::string> readAttribute(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes(attributeLimit, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case. Only
    // `bad()` means a real read error, and `gcount()` tells how much arrived.
    if (stream.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return textBeforeNul(bytes);
}

/// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0.
std::size_t validSequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes; as a
    // lead they all end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size is compared first, so a sequence cut off at the end is rejected before `byte(1)`
    // could read past it.
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string textBeforeNul(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validSequenceLength(bytes);
        if (length == 0) {
            // One replacement per rejected byte, then decoding resumes at the next: E2 82 41 gives
            // two U+FFFD and "A". Each round removes at least one byte, so the loop ends.
            text += "\uFFFD";
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::optional<std::string> hardwareModel(const std::filesystem::path& root)
{
    const auto productName = readAttribute(root / "sys/class/dmi/id/product_name");
    // Trimming serves only the blank test; the name is returned as read, including a trailing
    // newline.
    if (productName && !VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*productName).empty()) {
        return productName;
    }
    return readAttribute(root / "sys/firmware/devicetree/base/model");
}

// Stops at the first character that fits neither a number nor a dot after one: "5.15-rc1" gives
// 5.15.0, and text without a leading digit gives 0.0.0.
OperatingSystemVersion kernelVersion(std::string_view release)
{
    int parts[3] = {0, 0, 0};
    std::size_t index = 0;
    std::size_t i = 0;
    while (index < 3 && i < release.size() && release[i] >= '0' && release[i] <= '9') {
        long value = 0;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            // Capping at each digit keeps a very long number from overflowing and makes the result
            // fit an `int`.
            value = std::min(value * 10 + (release[i] - '0'), 1'000'000L);
            ++i;
        }
        parts[index++] = static_cast<int>(value);
        if (i < release.size() && release[i] == '.') {
            ++i;
        } else {
            break;
        }
    }
    return OperatingSystemVersion{parts[0], parts[1], parts[2]};
}

OperatingSystemVersion runningKernelVersion()
{
    struct utsname name {};
    if (uname(&name) != 0) {
        return {};
    }
    return kernelVersion(name.release);
}

std::optional<std::string> liveMachineIdentifier()
{
    struct utsname name {};
    if (uname(&name) != 0) {
        return std::nullopt;
    }
    return textBeforeNul(std::string_view(name.machine, sizeof(name.machine)));
}

MacDeviceInfoProvider makeLiveDeviceInfoProvider()
{
    return MacDeviceInfoProvider([] { return hardwareModel(); }, [] { return runningKernelVersion(); });
}

} // namespace Vantrel
