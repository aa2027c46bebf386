/*
 * Turns a decoded people search into catalogue search hits. Decoding runs from the results array
 * down to each person and the works listed for them; mapping then starts at searchResults(), which
 * asks each item for a hit, and the item builds its summary line from those works. A person with a
 * blank name is left out without failing the rest of the list.
 */
#include "client/data/remote/TMDBPersonSearchResponse.h"

#include "client/data/remote/TMDBMovieResponse.h"
#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;

TMDBPersonKnownFor TMDBPersonKnownFor::decode(const JsonReader& reader)
{
    return TMDBPersonKnownFor{reader.decodeIfPresent<std::string>("title"),
                              reader.decodeIfPresent<std::string>("name")};
}

// Takes the title of each work, or its name when the title is blank or absent, and skips works
// with neither. An entry titled "Heat", one with a blank title and the name "Lost", and one with
// neither give "Heat, Lost".
std::optional<std::string> TMDBPersonSearchItem::knownForSummary() const
{
    std::optional<std::string> summary;
    for (const auto& entry : knownFor) {
        auto text = nonEmpty(entry.title);
        if (!text) {
            text = nonEmpty(entry.name);
        }
        if (text) {
            summary = summary ? *summary + ", " + *text : *text;
        }
    }
    return summary;
}

std::optional<SearchResult> TMDBPersonSearchItem::searchResult() const
{
    auto title = nonEmpty(name);
    if (!title) {
        return std::nullopt;
    }
    std::optional<std::string> subtitle;
    if (knownForDepartment) {
        // Trimmed but not passed through nonEmpty, so a blank department gives an empty subtitle,
        // not an absent one.
        subtitle = std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*knownForDepartment));
    }
    return SearchResult(std::nullopt, SearchMediaType::person, id, std::move(*title), std::move(subtitle),
                        knownForSummary(), profilePath, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

TMDBPersonSearchItem TMDBPersonSearchItem::decode(const JsonReader& reader)
{
    TMDBPersonSearchItem item;
    item.id = reader.decode<std::int64_t>("id");
    item.name = reader.decode<std::string>("name");
    item.knownForDepartment = reader.decodeIfPresent<std::string>("known_for_department");
    item.profilePath = reader.decodeIfPresent<std::string>("profile_path");
    item.knownFor = reader.decode<std::vector<TMDBPersonKnownFor>>("known_for");
    return item;
}

std::vector<SearchResult> TMDBPersonSearchResponse::searchResults() const
{
    std::vector<SearchResult> hits;
    for (const auto& item : results) {
        if (auto hit = item.searchResult()) {
            hits.push_back(std::move(*hit));
        }
    }
    return hits;
}

TMDBPersonSearchResponse TMDBPersonSearchResponse::decode(const JsonReader& reader)
{
    return TMDBPersonSearchResponse{reader.decode<std::vector<TMDBPersonSearchItem>>("results")};
}

} // namespace Vantrel
