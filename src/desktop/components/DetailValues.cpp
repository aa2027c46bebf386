/*
 * Turns the detail and library structs into lists of QVariantMaps that QML can read by key. Each
 * public function walks its input in order and builds one map per entry, with sections nesting a
 * list of item maps. Every key is inserted even when its optional source is empty, so QML finds
 * the same keys in each map of a kind.
 */
#include "desktop/components/DetailValues.h"

#include "desktop/components/MacComponents.h"
#include "desktop/components/MacDetailRules.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <unordered_set>

namespace Vantrel::Desktop {

namespace {

QString detailText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A missing text becomes an invalid QVariant, which QML sees as undefined, while a present but
// empty text stays an empty string.
QVariant optionalDetailText(const std::optional<std::string>& text)
{
    return text ? QVariant(detailText(*text)) : QVariant();
}

QVariantMap detailItemForQml(const DetailInfoCardItem& item)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), detailText(item.id));
    map.insert(QStringLiteral("label"), detailText(item.label));
    map.insert(QStringLiteral("value"), detailText(item.value));
    // Unlike the optional texts, a missing URL becomes an empty string, so this value is a string
    // either way.
    map.insert(QStringLiteral("url"), item.url ? detailText(item.url->absoluteString()) : QString());
    map.insert(QStringLiteral("opensLink"), MacDetailRules::opensLink(item.url));
    if (item.lines) {
        QStringList lines;
        for (const std::string& line : *item.lines) {
            lines << detailText(line);
        }
        map.insert(QStringLiteral("lines"), lines);
    } else {
        // Keeps "no lines" (undefined in QML) apart from a present list that is empty.
        map.insert(QStringLiteral("lines"), QVariant());
    }
    map.insert(QStringLiteral("expandedValue"), optionalDetailText(item.expandedValue));
    map.insert(QStringLiteral("isExpandable"), item.isExpandable);
    // 0 stands for no usable limit: 3 stays 3, while a missing limit, 0 or -2 gives 0.
    map.insert(QStringLiteral("lineLimit"), item.lineLimit && *item.lineLimit > 0 ? *item.lineLimit : 0);
    // The fallback applies only to a missing name; a present but empty one is passed on as it is.
    map.insert(QStringLiteral("symbolName"), item.symbolName ? detailText(*item.symbolName) : QStringLiteral("link"));
    return map;
}

} // namespace

QVariantList detailSectionsForQml(const std::vector<DetailInfoSection>& sections)
{
    QVariantList list;
    for (const DetailInfoSection& section : sections) {
        QVariantList items;
        for (const DetailInfoCardItem& item : section.items) {
            items << detailItemForQml(item);
        }
        QVariantMap map;
        map.insert(QStringLiteral("id"), detailText(section.id));
        map.insert(QStringLiteral("title"), optionalDetailText(section.title));
        // Any style other than links is reported as facts.
        map.insert(QStringLiteral("style"), section.style == DetailInfoSection::Style::links ? QStringLiteral("links") : QStringLiteral("facts"));
        map.insert(QStringLiteral("items"), items);
        list << map;
    }
    return list;
}

QVariantList metadataItemsForQml(const std::vector<DetailMetadataItem>& items)
{
    QVariantList list;
    for (const DetailMetadataItem& item : items) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), detailText(item.id));
        map.insert(QStringLiteral("text"), detailText(item.text));
        map.insert(QStringLiteral("style"), item.style == DetailMetadataItem::Style::rating  ? QStringLiteral("rating")
                                            : item.style == DetailMetadataItem::Style::badge ? QStringLiteral("badge")
                                                                                              : QStringLiteral("plain"));
        map.insert(QStringLiteral("accessibilityLabel"), detailText(item.accessibilityLabel));
        list << map;
    }
    return list;
}

// Keeps the first metric of each id and drops later ones, so the ids in the result are unique: a,
// b, a gives a and b, with the first a's value.
QVariantList libraryMetricsForQml(const std::vector<MacLibraryStatusMetric>& metrics)
{
    QVariantList list;
    std::unordered_set<std::string> shown;
    for (const MacLibraryStatusMetric& metric : metrics) {
        // insert reports false in second when the id was already there.
        if (!shown.insert(metric.id).second) {
            continue;
        }
        QVariantMap map;
        map.insert(QStringLiteral("id"), detailText(metric.id));
        map.insert(QStringLiteral("label"), detailText(metric.label));
        // The number goes out raw next to its formatted text, so QML can use it without parsing
        // valueText.
        map.insert(QStringLiteral("value"), QVariant::fromValue<qint64>(metric.value));
        map.insert(QStringLiteral("valueText"), MacComponents::countText(metric.value));
        list << map;
    }
    return list;
}

} // namespace Vantrel::Desktop
