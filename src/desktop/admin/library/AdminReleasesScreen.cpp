/*
 * Serves two pages over the same kind of release model: the list of releases, and the page of a
 * single one. The list derives its paging from the items and metadata, and passes a chosen item to
 * the function it was given. The single page keeps its own copy of the release for its heading,
 * rows, links and record, so these do not depend on the model's list. Only its download state is
 * live: it is looked up in the model by the release's id, sent for with download(), and leads to
 * the resulting job once it succeeds.
 */
#include "desktop/admin/library/AdminReleasesScreen.h"

#include "client/config/DeviceLocale.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/library/AcquisitionPageRules.h"
#include "desktop/admin/library/AdminAcquisition.h"
#include "desktop/components/MacComponents.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {
namespace {

namespace AcquisitionRules = AcquisitionPageRules;

std::pair<QString, QString> releasePoster(const RorAravItem& item)
{
    return adminPosterParts(AdminPosterSource::rorArav(item));
}

// Looks the key up in the "AdminAcquisition" context. Callers mark their literals with
// QT_TRANSLATE_NOOP under that same context, since the translation tools cannot collect a key
// passed as a variable; a label without the mark would stay untranslated.
QString releaseText(const char* key)
{
    return QCoreApplication::translate("AdminAcquisition", key);
}

// Adds a row only when the value is present. An empty string counts as present and still makes a
// row.
void addReleaseRow(QVariantList& rows, const char* label, const std::optional<std::string>& value)
{
    if (value) {
        rows << QVariantMap{{"label", releaseText(label)}, {"value", QString::fromStdString(*value)}};
    }
}

// Zero is a present value, so 0 seeders gives a row while an unknown count gives none. The number
// is formatted in the device's locale, read afresh at each call.
void addReleaseCount(QVariantList& rows, const char* label, const std::optional<std::int64_t>& value)
{
    if (value) {
        rows << QVariantMap{{"label", releaseText(label)},
                            {"value", MacComponents::countText(*value, QLocale(QString::fromStdString(deviceLocaleIdentifier())))}};
    }
}

} // namespace

std::vector<ListRole<RorAravItem>> adminReleaseRowRoles()
{
    using Row = RorAravItem;
    return {
        {"releaseTitle", [](const Row& item) -> QVariant { return QString::fromStdString(AcquisitionRules::releaseTitle(item)); }},
        {"subtitle", [](const Row& item) -> QVariant { return optionalText(item.category); }},
        {"posterKind", [](const Row& item) -> QVariant { return releasePoster(item).first; }},
        {"posterId", [](const Row& item) -> QVariant { return releasePoster(item).second; }},
        {"badge", [](const Row& item) -> QVariant { return optionalText(AcquisitionRules::releaseFacts(item)); }},
    };
}

AdminReleasesScreen::AdminReleasesScreen(std::shared_ptr<RorAravItemsViewModel> model, ModelOwnership ownership,
                                         std::function<void(const RorAravItem&)> onSelect, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onSelect_(std::move(onSelect))
{
    if (RorAravItemsViewModel* shown = this->model()) {
        // hasMore() compares the number of items with the metadata, so a change in either one can
        // alter the answer and both are watched.
        const auto paging = [this](const auto&) { Q_EMIT hasMoreChanged(); };
        watches_.add(shown->items.observe(paging));
        watches_.add(shown->metadata.observe(paging));
    }
    setWindowRefresh(RorAravItemsAction::refresh());
}

bool AdminReleasesScreen::hasMore() const
{
    const RorAravItemsViewModel* shown = model();
    // The field is dereferenced once to reach the optional, and again below to reach the metadata.
    // Until a page has reported its metadata, there is nothing more to load.
    if (!shown || !*shown->metadata) {
        return false;
    }
    const RorAravItemsMetadata& paging = **shown->metadata;
    // The last argument is the number of items held now, beside the page, page count and total
    // from the metadata.
    return AdminAnalyticsPageRules::hasMore(paging.page, paging.pageCount, paging.total,
                                            static_cast<std::int64_t>(shown->items->size()));
}

void AdminReleasesScreen::loadMore()
{
    const RorAravItemsViewModel* shown = model();
    // back() on an empty list is undefined, so nothing is sent before the first items are there.
    // The id of the last item tells the model that the end of the list was reached, and the model
    // decides whether a page is needed.
    if (shown && !shown->items->empty()) {
        send(RorAravItemsAction::loadNextPageIfNeeded(shown->items->back().id));
    }
}

void AdminReleasesScreen::open(const QString& itemId)
{
    const RorAravItemsViewModel* shown = model();
    if (!shown || !onSelect_) {
        return;
    }
    const std::string key = itemId.toStdString();
    const auto& items = *shown->items;
    // Compares the row's text id with each item's id in text form; an item no longer in the list
    // opens nothing.
    const auto found = std::ranges::find_if(items, [&](const RorAravItem& item) { return detail::keyText(item.id, 0) == key; });
    if (found != items.end()) {
        onSelect_(*found);
    }
}

// Takes the release by value and keeps it, so the page goes on showing it when a refresh replaces
// the model's items.
AdminReleaseScreen::AdminReleaseScreen(std::shared_ptr<RorAravItemsViewModel> model, ModelOwnership ownership,
                                       RorAravItem item, std::function<void(const TorrentDownload&)> onSelectDownload,
                                       QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), item_(std::move(item)),
      onSelectDownload_(std::move(onSelectDownload))
{
    if (RorAravItemsViewModel* shown = this->model()) {
        // Watches the states as one field, so a download of another release can signal here as
        // well. The getters look up this release's own id, and then simply give the same answer
        // again.
        watches_.add(shown->downloadStates.observe([this](const auto&) { Q_EMIT acquisitionChanged(); }));
    }
}

QString AdminReleaseScreen::heading() const
{
    return QString::fromStdString(AcquisitionRules::releaseTitle(item_));
}

// Builds the rows in the order they are added here; an absent value leaves no gap or placeholder.
QVariantList AdminReleaseScreen::metadataRows() const
{
    QVariantList rows;
    addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Category"), item_.category);
    addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Resolution"), item_.resolution);
    addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Size"), item_.size);
    addReleaseCount(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Seeders"), item_.seeders);
    addReleaseCount(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Leechers"), item_.leechers);
    addReleaseCount(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Completed"), item_.completed);
    addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Creator"), item_.creator);
    addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Uploader"), item_.uploader);
    // The date must be tested here, because it is dereferenced for formatting before addReleaseRow
    // could see that it is absent.
    if (item_.publishedAt) {
        addReleaseRow(rows, QT_TRANSLATE_NOOP("AdminAcquisition", "Published"),
                      AdminAnalyticsPageRules::dateTime(*item_.publishedAt));
    }
    return rows;
}

QVariantList AdminReleaseScreen::descriptionRows() const
{
    QVariantList rows;
    for (const auto& [key, value] : AcquisitionRules::descriptionRows(item_.descriptionFields)) {
        rows << QVariantMap{{"key", QString::fromStdString(key)}, {"value", QString::fromStdString(value)}};
    }
    return rows;
}

QVariantList AdminReleaseScreen::links() const
{
    QVariantList blocks;
    // Holds pointers into item_ to avoid copying the strings; they serve only within this call.
    // The array's order is the order of the blocks.
    const std::pair<const char*, const std::optional<std::string>*> values[] = {
        {QT_TRANSLATE_NOOP("AdminAcquisition", "Download Link"), &item_.link},
        {QT_TRANSLATE_NOOP("AdminAcquisition", "Enclosure URL"), &item_.enclosureURL},
        {QT_TRANSLATE_NOOP("AdminAcquisition", "IMDb"), &item_.imdbLink},
        {QT_TRANSLATE_NOOP("AdminAcquisition", "TMDB"), &item_.tmdbLink},
        {QT_TRANSLATE_NOOP("AdminAcquisition", "TVDB"), &item_.tvdbLink},
    };
    for (const auto& [label, value] : values) {
        // The label is translated at this point, since the array holds the bare keys. A value for
        // which linkBlock gives no block is left out.
        if (const std::optional<AcquisitionRules::LinkBlock> block = AcquisitionRules::linkBlock(releaseText(label).toStdString(), *value)) {
            blocks << QVariantMap{{"label", QString::fromStdString(block->label)},
                                  {"value", QString::fromStdString(block->value)},
                                  {"opens", block->opens}};
        }
    }
    return blocks;
}

QString AdminReleaseScreen::record() const
{
    return adminAcquisitionRecord(item_);
}

// Maps the state's variant to the text the page switches on. With no model, or with a state that
// is none of the three tested, the answer is "idle".
QString AdminReleaseScreen::acquisition() const
{
    const RorAravItemsViewModel* shown = model();
    if (!shown) {
        return QStringLiteral("idle");
    }
    using State = RorAravItemsViewModel::DownloadState;
    const State state = shown->downloadState(item_.id);
    if (std::holds_alternative<State::InProgress>(state.value)) {
        return QStringLiteral("inProgress");
    }
    if (std::holds_alternative<State::Success>(state.value)) {
        return QStringLiteral("success");
    }
    if (std::holds_alternative<State::Failure>(state.value)) {
        return QStringLiteral("failure");
    }
    return QStringLiteral("idle");
}

// Empty unless the download failed. A failure may also carry an empty message, so acquisition() is
// what tells whether it failed.
QString AdminReleaseScreen::acquisitionError() const
{
    const RorAravItemsViewModel* shown = model();
    if (!shown) {
        return {};
    }
    using State = RorAravItemsViewModel::DownloadState;
    const State state = shown->downloadState(item_.id);
    const auto* failure = std::get_if<State::Failure>(&state.value);
    return failure ? QString::fromStdString(failure->message) : QString();
}

void AdminReleaseScreen::download()
{
    // Returns without a result; the outcome shows up in downloadStates, whose watch raises
    // acquisitionChanged.
    send(RorAravItemsAction::download(item_.id));
}

void AdminReleaseScreen::viewDownload()
{
    const RorAravItemsViewModel* shown = model();
    if (!shown || !onSelectDownload_) {
        return;
    }
    using State = RorAravItemsViewModel::DownloadState;
    const State state = shown->downloadState(item_.id);
    // Only a successful state carries a job, so in the other states the call does nothing. The job
    // passed on lives in the local state and ends with this call; a receiver that keeps it must
    // copy it.
    if (const auto* success = std::get_if<State::Success>(&state.value)) {
        onSelectDownload_(success->download);
    }
}

} // namespace Vantrel::Desktop
