#pragma once

// The dependency key of the personalization repository. As with the other repository keys,
// the default refuses every call until the canned repositories exist.

#include "architecture/di/DependencyValues.h"

#include <memory>

namespace Vantrel {

class PersonalizationRepository;

/// Default: a repository that sends nothing and fails every call with
/// `AppError::network("Personalization repository is unavailable.")`, except the cached home
/// snapshot, which never fails and answers none.
struct PersonalizationRepositoryKey {
    using Value = std::shared_ptr<PersonalizationRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: the refusing repository
    /// described above, never the default.
    static Value composedFallbackValue();
};

} // namespace Vantrel
