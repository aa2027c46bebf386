#pragma once

// Fields and lists of the analytics screens' models reached through an accessor (the bridge's
// own macros name a direct member of the model, and these models keep their lists' fields in
// a nested paged list), and the texts the analytics adapters share.

#include "desktop/bridge/ScreenList.h"
#include "network/coding/JSONCoder.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#define VANTREL_NESTED_FIELD(QtType, name, access, projection)                                                         \
    Q_PROPERTY(QtType name READ name NOTIFY name##Changed FINAL)                                                         \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, access, [this] { Q_EMIT name##Changed(); }, projection};
#define VANTREL_NESTED_LIST(name, Row, access, roles)                                                                  \
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* name READ name CONSTANT FINAL)                                         \
public:                                                                                                                  \
    Vantrel::Desktop::IdListModelBase* name() { return name##Link_.model(); }                                            \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::ListLink<Row> name##Link_{this, access, &Row::id, roles};

namespace Vantrel {
struct AdminAnalyticsPageMetadata;
struct AdminContentAggregateStats;
struct AdminContentViewerItem;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// A text from the server or the string table as Qt text.
inline QString analyticsText(const std::string& text) { return QString::fromStdString(text); }
/// An error text for the status view: null without one (an empty text is still an error).
QVariant analyticsErrorText(const std::optional<std::string>& text);
/// The identity of the flag (a projection for boolean fields).
inline bool analyticsFlag(bool value) { return value; }
/// A list's page metadata as "page", "pageCount" (null when unknown) and "total"; null without.
QVariant analyticsMetadata(const std::optional<AdminAnalyticsPageMetadata>& metadata);
/// The statistics tiles (maps of "key", "title", "value"), none without statistics.
QVariantList analyticsStatsMetrics(const std::optional<AdminContentAggregateStats>& stats);
/// The statistics' "Last played" value: the date, else "Not recorded"; empty without statistics.
QString analyticsStatsLastPlayed(const std::optional<AdminContentAggregateStats>& stats);
/// A viewer row: "name" (display name, else e-mail, else "Person"), "userId" (empty without a
/// person: the row is plain text), "subtitle" (the last played date, or empty) and
/// "runtimeText" ("%d min", or empty).
std::vector<ListRole<AdminContentViewerItem>> analyticsViewerRoles();
/// A record as the technical-details viewer reads it: JSON text with ISO 8601 dates and the
/// record's own keys (the viewer sorts and indents it only while open); null when it cannot be
/// encoded.
template <class T>
QVariant analyticsRecord(const T& value)
{
    try {
        const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                                VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
        const auto bytes = encoder.encode(value);
        return QString::fromUtf8(bytes.view().data(), static_cast<qsizetype>(bytes.view().size()));
    } catch (const std::exception&) {
        return {};
    }
}
/// The viewers' record; null for none.
QVariant analyticsViewersRecord(const std::vector<AdminContentViewerItem>& viewers);

} // namespace Vantrel::Desktop
