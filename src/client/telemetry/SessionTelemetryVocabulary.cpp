/*
 * Finds the catalog target for a recommendation genre name and renders an action target as text.
 * The genre table expands from the same rows as the enumeration, so a position in it is also the
 * number of the case. Rendering visits the payload the target holds.
 */
#include "client/telemetry/SessionTelemetryVocabulary.h"

#include <boost/uuid/uuid_io.hpp>

namespace Vantrel {

namespace {

#define VANTREL_RECOMMENDATION_GENRE(name, text, genre) std::string_view(genre),
// Indexed by catalog target; empty for the collections.
constexpr std::array recommendationGenres = {VANTREL_SESSION_TELEMETRY_CATALOG_TARGETS(VANTREL_RECOMMENDATION_GENRE)};
#undef VANTREL_RECOMMENDATION_GENRE

static_assert(recommendationGenres.size() == caseCount<SessionTelemetryCatalogTarget>());

} // namespace

std::optional<SessionTelemetryCatalogTarget> catalogTargetFromRecommendationGenre(std::string_view name) noexcept
{
    // Rows without a genre hold empty text, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < recommendationGenres.size(); ++i) {
        if (recommendationGenres[i] == name) {
            // "Comedy" stands at index 6, which is the number of the comedy case.
            return static_cast<SessionTelemetryCatalogTarget>(i);
        }
    }
    return std::nullopt;
}

std::string SessionTelemetryTarget::encodedValue() const
{
    struct Text {
        std::string operator()(const Boolean& target) const { return target.value ? "true" : "false"; }
        std::string operator()(const Catalog& target) const { return std::string(rawValue(target.value)); }
        std::string operator()(const Integer& target) const { return std::to_string(target.value); }
        std::string operator()(const Semantic& target) const { return std::string(rawValue(target.value)); }
        std::string operator()(const UUID& target) const { return boost::uuids::to_string(target.value); }
    };
    return std::visit(Text{}, case_);
}

} // namespace Vantrel
