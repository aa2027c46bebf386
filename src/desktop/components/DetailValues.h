#pragma once

// The detail pages' values as the shared detail components read them in QML: plain maps and
// lists, texts as they came (the components show them as plain text).

#include "client/presentation/detail/DetailInfoValues.h"

#include <QtCore/QVariantList>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// One tile of the library status card.
struct MacLibraryStatusMetric {
    std::string id;
    std::string label;
    std::int64_t value = 0;
    friend bool operator==(const MacLibraryStatusMetric&, const MacLibraryStatusMetric&) = default;
};

/// Each section as {id, title (null for none), style ("facts" or "links"), items}; each item
/// as {id, label, value, url (empty for none), opensLink, lines (null for none), expandedValue
/// (null for none), isExpandable, lineLimit (0 for none), symbolName ("link" for none)}.
/// `opensLink` holds only for an http or https address with a host; any other item shows its
/// value as plain text.
QVariantList detailSectionsForQml(const std::vector<DetailInfoSection>& sections);

/// Each chip as {id, text, style ("plain", "rating" or "badge"), accessibilityLabel}.
QVariantList metadataItemsForQml(const std::vector<DetailMetadataItem>& items);

/// Each tile as {id, label, value, valueText (the count in the current locale)}; a later
/// metric with an id already shown is left out, so ids are unique within the card.
QVariantList libraryMetricsForQml(const std::vector<MacLibraryStatusMetric>& metrics);

} // namespace Vantrel::Desktop
