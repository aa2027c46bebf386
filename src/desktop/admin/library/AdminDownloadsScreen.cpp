/*
 * Feeds the jobs page, and one history category when the inputs name one, from the downloads
 * model. Changes in the model arrive through watches: the filter sets raise filtersChanged, while
 * the fields that move with a request refresh the cached next page. User input goes the other way:
 * a filter switch is matched to an offered option and sent to the model as a complete selection,
 * and nothing is changed here first. Opening a row or the history calls a function given at
 * construction. Without a model the getters give empty, false or null values, and the switches and
 * row opening do nothing.
 */
#include "desktop/admin/library/AdminDownloadsScreen.h"

#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"
#include "desktop/admin/library/AcquisitionPageRules.h"
#include "desktop/admin/library/AdminAcquisition.h"


#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {
namespace {

namespace AcquisitionRules = AcquisitionPageRules;

// Turns each byte into one character, so it fits raw values within Latin-1. The size is passed
// because a string_view need not end in a null byte.
QString downloadsRawText(std::string_view raw)
{
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

// Compares the text with the raw value of each option in the given array, so a value the menu does
// not offer gives nullopt even if the enum has it. The match is exact, including case.
template <class E, std::size_t N>
std::optional<E> downloadsOption(const std::array<E, N>& options, const QString& value)
{
    for (const E option : options) {
        if (downloadsRawText(rawValue(option)) == value) {
            return option;
        }
    }
    return std::nullopt;
}

// Gives the kind first and the id second. The two poster roles each call this and keep one half,
// so both must derive from the same source to stay a matching pair.
std::pair<QString, QString> downloadsPoster(const TorrentDownload& job)
{
    return adminPosterParts(AdminPosterSource::download(job));
}

} // namespace

QStringList adminStatusValues(const std::set<TorrentDownload::Status>& statuses)
{
    QStringList values;
    for (const TorrentDownload::Status status : statuses) {
        values << downloadsRawText(rawValue(status));
    }
    return values;
}

QStringList adminMediaTypeValues(const std::set<TorrentDownload::MediaType>& types)
{
    QStringList values;
    for (const TorrentDownload::MediaType type : types) {
        values << downloadsRawText(rawValue(type));
    }
    return values;
}

std::vector<ListRole<TorrentDownload>> adminDownloadRowRoles()
{
    using Row = TorrentDownload;
    return {
        {"jobTitle", [](const Row& job) -> QVariant { return QString::fromStdString(AcquisitionRules::jobTitle(job)); }},
        {"jobSubtitle", [](const Row& job) -> QVariant { return QString::fromStdString(AcquisitionRules::jobSubtitle(job)); }},
        {"posterKind", [](const Row& job) -> QVariant { return downloadsPoster(job).first; }},
        {"posterId", [](const Row& job) -> QVariant { return downloadsPoster(job).second; }},
        {"progress", [](const Row& job) -> QVariant {
             // A known progress of 0.0 stays a number and only a missing one becomes null, so an
             // empty bar and no bar remain distinct.
             const std::optional<double> value = DownloaderStatusTexts::transferProgressValue(job);
             return value ? QVariant(*value) : QVariant();
         }},
        {"summary", [](const Row& job) -> QVariant { return optionalText(DownloaderStatusTexts::progressSummary(job.hlsProgress)); }},
    };
}

AdminDownloadsScreen::AdminDownloadsScreen(std::shared_ptr<DownloaderStatusViewModel> model, ModelOwnership ownership,
                                           Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    if (DownloaderStatusViewModel* shown = this->model()) {
        // The heading is read again on this signal too, because it depends on the selected status.
        const auto filters = [this](const auto&) { Q_EMIT filtersChanged(); };
        watches_.add(shown->selectedStatuses.observe(filters));
        watches_.add(shown->selectedMediaTypes.observe(filters));
        // The next page follows the model's request state, which moves with these fields.
        const auto paging = [this](const auto&) { updateNextPage(); };
        // One load can move several of these fields, so the callback runs more than once per
        // request; updateNextPage compares before it signals, which keeps the repeats silent.
        watches_.add(shown->downloads.observe(paging));
        watches_.add(shown->isLoading.observe(paging));
        watches_.add(shown->isRefreshing.observe(paging));
        watches_.add(shown->isLoadingMore.observe(paging));
        watches_.add(shown->errorMessage.observe(paging));
        watches_.add(shown->paginationErrorMessage.observe(paging));
        watches_.add(shown->metadata.observe(paging));
    }
    // Takes up a page the model may already offer at construction. With no model the page stays
    // null.
    updateNextPage();
}

QVariantList AdminDownloadsScreen::statusOptions()
{
    QVariantList options;
    for (const TorrentDownload::Status status : AcquisitionRules::statusOptions) {
        // The value is what switchStatus later receives back, so it must come from the same raw
        // text that downloadsOption compares. The title is asked for at normal severity, as an
        // option stands for a status and not for a particular job.
        options << QVariantMap{{"value", downloadsRawText(rawValue(status))},
                               {"title", QString::fromStdString(TorrentDownloadDetailViewModel::statusTitle(
                                             status, TorrentDownload::StatusSeverity::normal))}};
    }
    return options;
}

QVariantList AdminDownloadsScreen::mediaTypeOptions()
{
    QVariantList options;
    for (const TorrentDownload::MediaType type : AcquisitionRules::mediaTypeOptions) {
        options << QVariantMap{{"value", downloadsRawText(rawValue(type))},
                               {"title", QString::fromStdString(DownloaderStatusTexts::mediaTypeTitle(type))}};
    }
    return options;
}

QString AdminDownloadsScreen::filterSummary() const
{
    const DownloaderStatusViewModel* shown = model();
    return shown ? QString::fromStdString(AcquisitionRules::filterSummary(*shown->selectedStatuses, *shown->selectedMediaTypes)) : QString();
}

bool AdminDownloadsScreen::hasActiveFilters() const
{
    const DownloaderStatusViewModel* shown = model();
    return shown && shown->hasActiveFilters();
}

QVariant AdminDownloadsScreen::heading() const
{
    const DownloaderStatusViewModel* shown = model();
    if (!shown) {
        return {};
    }
    // The category is fixed at construction, while the selected status is read from the model at
    // each call.
    return optionalText(AcquisitionRules::categoryHeading(inputs_.historyCategory, shown->selectedStatus()));
}

// Asks the model for its next page and keeps the answer in nextPage_, signalling only on a
// difference. If the cache holds 2 and the model now gives 3, 3 is stored and signalled once; a
// second call that still finds 3 does nothing. A missing model or page becomes a null QVariant.
void AdminDownloadsScreen::updateNextPage()
{
    const DownloaderStatusViewModel* shown = model();
    const std::optional<std::int64_t> page = shown ? shown->nextPageToLoad() : std::nullopt;
    QVariant next = page ? QVariant(static_cast<qlonglong>(*page)) : QVariant();
    if (next != nextPage_) {
        nextPage_ = std::move(next);
        Q_EMIT nextPageToLoadChanged();
    }
}

void AdminDownloadsScreen::switchStatus(const QString& value, bool on)
{
    const DownloaderStatusViewModel* shown = model();
    const auto option = downloadsOption(AcquisitionRules::statusOptions, value);
    if (!shown || !option) {
        return;
    }
    // The action carries both sets, so the media types are sent along as they stand; leaving them
    // empty would clear that filter.
    send(DownloaderStatusAction::applyFilterSelections(AcquisitionRules::toggled(*shown->selectedStatuses, *option, on),
                                                       *shown->selectedMediaTypes));
}

void AdminDownloadsScreen::switchMediaType(const QString& value, bool on)
{
    const DownloaderStatusViewModel* shown = model();
    const auto option = downloadsOption(AcquisitionRules::mediaTypeOptions, value);
    if (!shown || !option) {
        return;
    }
    send(DownloaderStatusAction::applyFilterSelections(*shown->selectedStatuses,
                                                       AcquisitionRules::toggled(*shown->selectedMediaTypes, *option, on)));
}

void AdminDownloadsScreen::clearFilters()
{
    send(DownloaderStatusAction::applyFilterSelections({}, {}));
}

void AdminDownloadsScreen::open(const QString& itemId)
{
    const DownloaderStatusViewModel* shown = model();
    if (!shown || !inputs_.onSelect) {
        return;
    }
    // The row id is text, so each job's id goes through keyText before the comparison. A row whose
    // job has left the model's list finds no match, and nothing opens.
    const std::string key = itemId.toStdString();
    const auto& jobs = *shown->downloads;
    const auto found = std::ranges::find_if(jobs, [&](const TorrentDownload& job) {
        return detail::keyText(job.id, 0) == key;
    });
    if (found != jobs.end()) {
        // Passes a reference into the model's own list, so a receiver that needs the job after the
        // list changes must copy it.
        inputs_.onSelect(*found);
    }
}

void AdminDownloadsScreen::openHistory()
{
    // An empty std::function throws when called, hence the test, which is the same one hasHistory
    // reports.
    if (inputs_.onHistory) {
        inputs_.onHistory();
    }
}

} // namespace Vantrel::Desktop
