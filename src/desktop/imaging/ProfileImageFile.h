#pragma once

// Reading the image file the user chose for the profile photo, and its payload.

#include "architecture/runtime/Error.h"
#include "desktop/imaging/ProfileImageProcessor.h"

#include <string>
#include <string_view>

namespace Vantrel {

/// Why a chosen file gives no payload.
class ProfileImageFileError final : public Architecture::Error {
public:
    enum class Kind {
        /// The address is not a local file.
        unreadableFile,
        /// Not a regular file, empty or above 20,971,520 bytes, or no usable picture.
        unsupportedImage,
    };
    explicit ProfileImageFileError(Kind kind) : kind_(kind) {}
    Kind kind() const noexcept { return kind_; }
    std::string domain() const override { return "Vantrel.ProfileImageFileError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(kind_); }
    std::string description() const override;

private:
    Kind kind_;
};

namespace ProfileImageFile {

/// The payload of the file at `fileURL` (a "file:" address, as a file dialog gives it). The
/// file is opened without following it into a device or pipe that could block, must be a
/// regular file of 1 to 20,971,520 bytes, and is read with one bounded read of at most one
/// byte more. Throws `ProfileImageFileError` by the rules above and `std::system_error` when
/// the file cannot be opened, measured or read. Blocks while reading: call it off the main
/// thread.
ProfileImagePayload loadPayload(std::string_view fileURL);

} // namespace ProfileImageFile
} // namespace Vantrel
