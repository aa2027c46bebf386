/*
 * Builds two standard sections with fixed identifiers and styles around the caller's items; each
 * title is stored as text already localized when its section is made.
 */
#include "client/presentation/detail/DetailInfoValues.h"

#include "client/text/LocalizedText.h"

#include <utility>

namespace Vantrel {

DetailInfoSection DetailInfoSection::quickFacts(std::vector<DetailInfoCardItem> items)
{
    return {"quick-facts", LocalizedText::resolved("Quick Facts"), Style::facts, std::move(items)};
}

DetailInfoSection DetailInfoSection::links(std::vector<DetailInfoCardItem> items)
{
    return {"links", LocalizedText::resolved("Links"), Style::links, std::move(items)};
}

} // namespace Vantrel
