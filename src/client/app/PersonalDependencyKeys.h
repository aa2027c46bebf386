#pragma once

// The dependency key of the personalization repository. As with the other repository keys,
// the default refuses every call until the canned repositories exist.

#include "architecture/di/DependencyValues.h"

#include <memory>

namespace Vantrel {

class PersonalizationRepository;

/// Default: one `StubPersonalizationRepository` with its default fixtures, made on first use.
struct PersonalizationRepositoryKey {
    using Value = std::shared_ptr<PersonalizationRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends
    /// nothing and fails every call with the key's "… is unavailable." error.
    static Value composedFallbackValue();
};

} // namespace Vantrel
