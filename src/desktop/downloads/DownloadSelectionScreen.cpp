/*
 * Adapts one selection model for the sheet: the offered options are copied into plain QML lists
 * once, at construction, while the choice, limits and texts are read from the model at each call.
 * Changes to the four watched model fields are folded into one `selectionChanged`, at which QML
 * reads the derived properties again. `submit` and `cancel` share the `answered_` flag, so
 * whichever comes first settles the sheet and the other then does nothing.
 */
#include "desktop/downloads/DownloadSelectionScreen.h"

#include "client/presentation/downloads/DownloadSelectionTexts.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/downloads/DownloadsScreen.h"

#include <QtCore/QVariantMap>

#include <utility>

namespace Vantrel::Desktop {

// A std::set iterates in sorted order, so the list is ordered by id and not by the order of
// clicks: choosing "b" and then "a" gives "a", "b".
QStringList DownloadSelectionScreen::selectionIDList(const std::set<std::string>& ids)
{
    QStringList list;
    for (const std::string& id : ids) {
        list << toQt(id);
    }
    return list;
}

DownloadSelectionScreen::DownloadSelectionScreen(std::shared_ptr<DownloadSelectionViewModel> model,
                                                 MediaDownloadAsset asset, Answers answers, QObject* parent)
    : ScreenAdapter(std::move(model), ModelOwnership::owned, parent), asset_(std::move(asset)),
      answers_(std::move(answers))
{
    // Read through `this->model()`, because the parameter `model` has been moved from by now.
    // Without a model the option lists stay empty and nothing is watched.
    const DownloadSelectionViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    const DownloadOptionSet& options = shown->options();
    for (const DownloadVideoOption& option : options.videoOptions) {
        // The size test asks whether an estimate is present, so an estimate of 0 still gets a text
        // and only a missing one gives null.
        videoOptions_ << QVariantMap{
            {QStringLiteral("id"), toQt(option.id)},
            {QStringLiteral("label"), toQt(option.label)},
            {QStringLiteral("detail"), toQt(DownloadSelectionTexts::videoDetail(option))},
            {QStringLiteral("sizeText"), option.estimatedBytes ? QVariant(downloadSizeText(*option.estimatedBytes)) : QVariant()}};
    }
    for (const DownloadAudioOption& option : options.audioOptions) {
        audioOptions_ << QVariantMap{{QStringLiteral("id"), toQt(option.id)},
                                     {QStringLiteral("label"), toQt(option.label)},
                                     {QStringLiteral("detail"), toQt(DownloadSelectionTexts::audioDetail(option))}};
    }
    for (const DownloadSubtitleOption& option : options.subtitleOptions) {
        subtitleOptions_ << QVariantMap{{QStringLiteral("id"), toQt(option.id)},
                                        {QStringLiteral("label"), toQt(option.label)},
                                        {QStringLiteral("detail"), toQt(DownloadSelectionTexts::subtitleDetail(option))}};
    }
    // The lambda takes its argument as `auto` because the watched fields differ in type; the value
    // is ignored, as the getters read the model afresh.
    auto changed = [this](const auto&) { Q_EMIT selectionChanged(); };
    watches_.push_back(shown->selectedVideoOptionID.observe(changed));
    watches_.push_back(shown->selectedAudioOptionIDs.observe(changed));
    watches_.push_back(shown->selectedSubtitleOptionIDs.observe(changed));
    watches_.push_back(shown->selectionLimitMessage.observe(changed));
}

// The watchers capture `this`, so they are dropped before any other part of the screen is torn
// down.
DownloadSelectionScreen::~DownloadSelectionScreen() { watches_.clear(); }

QString DownloadSelectionScreen::title() const
{
    const DownloadSelectionViewModel* shown = model();
    return shown ? toQt(shown->title()) : QString();
}

bool DownloadSelectionScreen::canStartDownload() const
{
    const DownloadSelectionViewModel* shown = model();
    return shown && shown->canStartDownload();
}

QVariant DownloadSelectionScreen::validationMessage() const
{
    const DownloadSelectionViewModel* shown = model();
    const std::optional<std::string> message = shown ? shown->validationMessage() : std::nullopt;
    return message ? QVariant(toQt(*message)) : QVariant();
}

QString DownloadSelectionScreen::countsText() const
{
    const DownloadSelectionViewModel* shown = model();
    // Two chosen audio options and one subtitle give "Audio: 2 · Subtitles: 1".
    return shown ? toQt(DownloadSelectionTexts::countsText(shown->selectedAudioOptionIDs->size(),
                                                           shown->selectedSubtitleOptionIDs->size()))
                 : QString();
}

QVariant DownloadSelectionScreen::sizeText() const
{
    const DownloadSelectionViewModel* shown = model();
    if (!shown) {
        return {};
    }
    const std::optional<std::int64_t> bytes =
        DownloadSelectionTexts::selectedEstimate(shown->options().videoOptions, shown->selectedVideoOptionID.get());
    if (!bytes) {
        return {};
    }
    return toQt(DownloadSelectionTexts::estimatedSizeText(downloadSizeText(*bytes).toStdString()));
}

bool DownloadSelectionScreen::submit()
{
    const DownloadSelectionViewModel* shown = model();
    if (answered_ || !shown || !shown->canStartDownload()) {
        return false;
    }
    // Set before the signal and the handler run, so a handler that leads back into `submit` or
    // `cancel` finds the sheet already answered. The result is true even when no submit handler
    // was given.
    answered_ = true;
    Q_EMIT answeredChanged();
    if (answers_.submit) {
        answers_.submit(DownloadSelectionSubmission{asset_, shown->selection()});
    }
    return true;
}

// Unlike `submit`, this needs neither a model nor a valid selection, so the sheet can be left in
// any state until it has answered.
void DownloadSelectionScreen::cancel()
{
    if (answered_) {
        return;
    }
    answered_ = true;
    Q_EMIT answeredChanged();
    if (answers_.cancel) {
        answers_.cancel();
    }
}

} // namespace Vantrel::Desktop
