#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The input of `SearchUseCase` as a use case.
struct SearchInput {
    SearchInput(std::string query, std::optional<std::string> locale, std::optional<std::int64_t> limit,
                std::vector<SearchMediaType> types)
        : query(std::move(query)), locale(std::move(locale)), limit(limit), types(std::move(types))
    {
    }
    std::string query;
    std::optional<std::string> locale;
    std::optional<std::int64_t> limit;
    std::vector<SearchMediaType> types;
};

/// The catalogue search of the screen models. A query that is blank after trimming fails with
/// `AppError::validation("Query must not be empty")` after one error line, before anything
/// else; otherwise the trimmed query and the trimmed locale (blank counts as absent) go to the
/// repository with the limit and kinds unchanged, in the shape of `MoviesUseCase`.
class SearchUseCase final : public Architecture::UseCase<SearchInput, SearchResponse> {
public:
    SearchUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    /// Note the order: the locale comes before the limit here, after it in the repository.
    Architecture::Task<SearchResponse> search(std::string query, std::optional<std::string> locale,
                                              std::optional<std::int64_t> limit,
                                              std::vector<SearchMediaType> types) const;
    Architecture::Task<SearchResponse> callAsFunction(SearchInput input) override;

    const std::shared_ptr<CatalogRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<CatalogRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
