#pragma once

// Kept beside the screen-model runtime so that models below the window shell can name how
// they are retired without depending on the shell.

namespace Vantrel {

/// How the feature store retires a screen model it made. A model type declares
/// `static constexpr MacFeatureRetirement macFeatureRetirement`; without it, `shutdown`.
enum class MacFeatureRetirement {
    /// `shutdownActionRuntime()` only.
    shutdown,
    /// `invalidateContext()`, then `shutdownActionRuntime()`.
    invalidateContextThenShutdown,
    /// `shutdownActionRuntime()`, then a main-executor task hands the model's
    /// `Action::disappear()` straight to `handleAction` (the runtime no longer takes actions),
    /// keeping the model alive until handled; the effect it returns is dropped.
    shutdownThenDisappear,
    /// `retire()`, which shuts the runtime down itself.
    retire,
};

} // namespace Vantrel
