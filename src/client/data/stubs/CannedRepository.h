#pragma once

namespace Vantrel {

/// The common base of the canned repositories (the stubs of this folder that answer from
/// fixtures): it adds nothing but a mark, so a check can tell a canned answer from a real one
/// (`dynamic_cast<const CannedRepository*>`). A composed application never registers one, but
/// on purpose (the UI-test mode's live TV).
class CannedRepository {
public:
    virtual ~CannedRepository() = default;

protected:
    CannedRepository() = default;
    CannedRepository(const CannedRepository&) = default;
    CannedRepository& operator=(const CannedRepository&) = default;
};

} // namespace Vantrel
