#pragma once

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class CatalogRepository;

/// The catalogue answered about another title than the one asked for.
class AdminPosterLookupError final : public Architecture::Error {
public:
    enum class Code : std::int64_t { mismatchedIdentity = 0 };
    explicit AdminPosterLookupError(Code code) noexcept : code_(code) {}
    Code errorCode() const noexcept { return code_; }
    std::string domain() const override { return "AdminPosterLookupError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(code_); }
    std::string description() const override;

private:
    Code code_;
};

/// Which poster path belongs to a request: one catalogue call for the title the source names
/// (movie-database detail of a movie or show, or the library movie or show), a check that the
/// answer is about that title, and one path, a poster in the request's language preferred.
/// Stateless; the poster loader adds caching, sharing and limits.
struct AdminPosterCatalogLookup {
    using Path = std::optional<std::string>;
    /// A poster image: its language code as the record carries it, and its file path.
    using Candidate = std::pair<std::optional<std::string>, std::string>;

    std::shared_ptr<CatalogRepository> repository;

    /// The path (trimmed, never empty) or none when the title has no usable poster. A
    /// movie-database source with an id below 1 answers none without a call. The request's
    /// locale goes to the catalogue as it is (the catalogue sends none for an empty one). The
    /// catalogue is entered on the main executor, as its contract asks. Throws
    /// `mismatchedIdentity`, and the catalogue's errors unchanged.
    Architecture::Task<Path> posterPath(AdminPosterRequest request) const;

    /// In order: the first poster in the locale's language (the first part of the tag, "_" read
    /// as "-", any case, on both sides), the first without a language, the fallback, the first
    /// poster at all, none. Blank paths never count; paths and the fallback come back trimmed.
    static Path preferredPath(const std::vector<Candidate>& images, std::string_view locale, const Path& fallback);
};

} // namespace Vantrel
