#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace Architecture {

/// The undo handle of one scoped installation. `uninstall()` may be called from any thread,
/// any number of times; only the first call undoes. Destroying the handle undoes too, so
/// keep it for as long as the installation should last.
class DependencyInstallation {
public:
    explicit DependencyInstallation(std::function<void()> uninstall) : uninstallClosure_(std::move(uninstall)) {}
    ~DependencyInstallation() { uninstall(); }
    DependencyInstallation(const DependencyInstallation&) = delete;
    DependencyInstallation& operator=(const DependencyInstallation&) = delete;

    void uninstall()
    {
        std::function<void()> closure;
        {
            std::lock_guard guard(lock_);
            closure = std::exchange(uninstallClosure_, nullptr);
        }
        // Run outside the handle's lock: the undo takes the store's lock, and the two are
        // never held together.
        if (closure) {
            closure();
        }
    }

private:
    std::mutex lock_;
    std::function<void()> uninstallClosure_;
};

} // namespace Architecture
