#pragma once

#include "architecture/presentation/ProgrammingError.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace Architecture {

/// The name under which background effects of a screen model are registered, cancelled,
/// throttled and debounced. Never empty: an empty one stops the program.
class ViewModelEffectID {
public:
    ViewModelEffectID(std::string rawValue) : rawValue_(std::move(rawValue))
    {
        if (rawValue_.empty()) {
            presentation::programmingError("ViewModelEffectID: the identifier must not be empty");
        }
    }
    ViewModelEffectID(const char* rawValue) : ViewModelEffectID(std::string(rawValue)) {}

    const std::string& rawValue() const noexcept { return rawValue_; }

    bool operator==(const ViewModelEffectID&) const = default;

private:
    std::string rawValue_;
};

} // namespace Architecture

template <>
struct std::hash<Architecture::ViewModelEffectID> {
    std::size_t operator()(const Architecture::ViewModelEffectID& id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue());
    }
};
