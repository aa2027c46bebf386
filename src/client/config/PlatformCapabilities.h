#pragma once

namespace Vantrel {

/// What the platform the client runs on can do, so a feature it lacks is refused with a
/// message instead of being attempted.
class PlatformCapabilitiesProviding {
public:
    virtual ~PlatformCapabilitiesProviding() = default;
    virtual bool supportsProfileImageUpload() const = 0;
    virtual bool supportsPictureInPicturePlayback() const = 0;
    virtual bool supportsOrientationManagement() const = 0;
};

class DefaultPlatformCapabilitiesProvider final : public PlatformCapabilitiesProviding {
public:
    /// Everything supported: what code outside a composition (the test host) sees.
    DefaultPlatformCapabilitiesProvider() = default;
    DefaultPlatformCapabilitiesProvider(bool supportsProfileImageUpload, bool supportsPictureInPicturePlayback,
                                        bool supportsOrientationManagement)
        : profileImageUpload_(supportsProfileImageUpload)
        , pictureInPicturePlayback_(supportsPictureInPicturePlayback)
        , orientationManagement_(supportsOrientationManagement)
    {
    }

    /// The desktop application's own: no orientation management.
    static DefaultPlatformCapabilitiesProvider live() { return {true, true, false}; }

    bool supportsProfileImageUpload() const override { return profileImageUpload_; }
    bool supportsPictureInPicturePlayback() const override { return pictureInPicturePlayback_; }
    bool supportsOrientationManagement() const override { return orientationManagement_; }

private:
    bool profileImageUpload_ = true;
    bool pictureInPicturePlayback_ = true;
    bool orientationManagement_ = true;
};

} // namespace Vantrel
