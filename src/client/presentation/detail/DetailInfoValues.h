#pragma once

// The facts, links and quick-fact chips of a detail page, as its presenters hand them to the
// shared detail components: a row of chips under the title, and titled sections of facts or
// links below the overview. Plain values; any thread.

#include "network/core/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One fact or link of a detail information section. `id` is unique within a card.
struct DetailInfoCardItem {
    std::string id;
    std::string label;
    std::string value;
    /// Present for a link.
    std::optional<VantrelNetwork::URL> url = std::nullopt;
    /// Texts shown under the value.
    std::optional<std::vector<std::string>> lines = std::nullopt;
    /// Shown in place of `value` when the item is expanded (and always when it is not expandable).
    std::optional<std::string> expandedValue = std::nullopt;
    bool isExpandable = false;
    /// Lines the value may take; none for no limit.
    std::optional<int> lineLimit = 3;
    /// The symbol of a link, an icon-map key ("link" when none).
    std::optional<std::string> symbolName = std::nullopt;

    friend bool operator==(const DetailInfoCardItem&, const DetailInfoCardItem&) = default;
};

struct DetailInfoSection {
    enum class Style { facts, links };

    std::string id;
    std::optional<std::string> title;
    Style style = Style::facts;
    std::vector<DetailInfoCardItem> items;

    /// Id "quick-facts", the localized title "Quick Facts", style facts (even with no items).
    static DetailInfoSection quickFacts(std::vector<DetailInfoCardItem> items);
    /// Id "links", the localized title "Links", style links.
    static DetailInfoSection links(std::vector<DetailInfoCardItem> items);

    friend bool operator==(const DetailInfoSection&, const DetailInfoSection&) = default;
};

/// One quick-fact chip: a plain text, the rating with a star, or an outlined badge.
struct DetailMetadataItem {
    enum class Style { plain, rating, badge };

    std::string id;
    std::string text;
    Style style = Style::plain;
    /// Read by assistive technologies instead of `text`.
    std::string accessibilityLabel;

    friend bool operator==(const DetailMetadataItem&, const DetailMetadataItem&) = default;
};

} // namespace Vantrel
