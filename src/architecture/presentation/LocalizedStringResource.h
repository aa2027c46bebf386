#pragma once

#include <string>
#include <utility>

namespace Architecture {

/// A localizable text: a lookup key with its default value, resolved to display text in the
/// current locale when shown (by the view layer).
class LocalizedStringResource {
public:
    /// A text whose key is its default value.
    LocalizedStringResource(std::string keyAndDefaultValue)
        : key_(keyAndDefaultValue), defaultValue_(std::move(keyAndDefaultValue))
    {
    }
    LocalizedStringResource(const char* keyAndDefaultValue) : LocalizedStringResource(std::string(keyAndDefaultValue)) {}
    LocalizedStringResource(std::string key, std::string defaultValue)
        : key_(std::move(key)), defaultValue_(std::move(defaultValue))
    {
    }

    const std::string& key() const noexcept { return key_; }
    const std::string& defaultValue() const noexcept { return defaultValue_; }

    bool operator==(const LocalizedStringResource&) const = default;

private:
    std::string key_;
    std::string defaultValue_;
};

} // namespace Architecture
