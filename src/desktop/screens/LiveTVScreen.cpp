/*
 * Adapts the live-TV model and the window's slot selection to the page. Observers on both rebuild
 * the row lists and emit change signals, while calls from the page are checked and become model
 * actions, a new slot selection, or a call to onPlay. The slot selection lives outside the model
 * and decides what may be played, so a change to it rebuilds the channel rows as well. Rows and
 * options are replaced only when they differ, and a further page of a country's channels is
 * appended when the shown rows allow it.
 */
#include "desktop/screens/LiveTVScreen.h"

#include "client/downloads/SnapshotAssetSupport.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/screens/LiveTVPageRules.h"
#include "shell/window/MacBrowseSelections.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <utility>

namespace Vantrel::Desktop {

namespace {

QString liveTVSlotTitle(std::int64_t number) { return localizedText("Slot %1").arg(number); }

// An empty key means there is nothing to say, so it is not looked up. The view is copied into a
// string first because c_str() guarantees the terminating null that a string_view does not.
QString liveTVLocalized(std::string_view key) { return key.empty() ? QString() : localizedText(std::string(key).c_str()); }

/// The title a channel shows for what it airs now: the programme's, else the channel's name.
QString liveTVProgramTitle(const LiveTVChannel& channel)
{
    // Unlike slotBrandingTitle, this takes the programme's title untrimmed and the display name
    // with its country prefix.
    return toQt(channel.currentProgram ? channel.currentProgram->title : channel.displayName);
}

// Fills the places where the lifecycle binding wants a task but there is no work to do.
Architecture::Task<void> liveTVNothing() { co_return; }

} // namespace

// The locale is taken by value and copied into the role that formats the viewer count, because the
// roles go on being called after this function has returned.
std::vector<ListRole<LiveTVSlotRow>> liveTVSlotRoles(std::string locale)
{
    return {{"slotNumber", [](const LiveTVSlotRow& row) -> QVariant { return static_cast<qint64>(row.slot.slotNumber); }},
            {"title", [](const LiveTVSlotRow& row) -> QVariant { return liveTVSlotTitle(row.slot.slotNumber); }},
            {"stateTitle", [](const LiveTVSlotRow& row) -> QVariant {
                 return liveTVLocalized(LiveTVPage::slotStateTitle(row.slot.state));
             }},
            {"channelTitle", [](const LiveTVSlotRow& row) -> QVariant {
                 return toQt(LiveTVPage::slotBrandingTitle(row.slot).value_or(std::string()));
             }},
            {"viewerText", [locale](const LiveTVSlotRow& row) -> QVariant {
                 return toQt(DetailLocaleText::groupedCountText(row.slot.viewerCount, locale));
             }},
            {"canControl", [](const LiveTVSlotRow& row) -> QVariant { return LiveTVPage::canControl(row.slot); }},
            {"isSelected", [](const LiveTVSlotRow& row) -> QVariant { return row.isSelected; }}};
}

// Packs which optional lines a row has into one number, one bit each: 1 programme title, 2 time
// range, 4 availability reason, 8 the reason it cannot be played. A playable channel with a title
// and a range gives 3, and each combination has its own value from 0 to 15.
int liveTVChannelLineKind(const LiveTVChannelRow& row)
{
    int kind = 0;
    if (LiveTVPage::programTitle(row.channel)) {
        kind |= 1;
    }
    if (!row.programRange.empty()) {
        kind |= 2;
    }
    // A missing reason and an empty one count the same, which agrees with the availabilityReason
    // role giving an empty text for both.
    if (!row.channel.availabilityReason.value_or(std::string()).empty()) {
        kind |= 4;
    }
    if (!row.canPlay && !row.playDisabledReason.empty()) {
        kind |= 8;
    }
    return kind;
}

std::vector<ListRole<LiveTVChannelRow>> liveTVChannelRoles()
{
    return {{"title", [](const LiveTVChannelRow& row) -> QVariant { return toQt(LiveTVPage::displayTitle(row.channel)); }},
            {"displayName", [](const LiveTVChannelRow& row) -> QVariant { return toQt(row.channel.displayName); }},
            {"logoURL", [](const LiveTVChannelRow& row) -> QVariant {
                 // In snapshot runs a remote logo gives nothing unless a local stand-in exists.
                 const auto url = SnapshotAssetSupport::resolvedURL(LiveTVPage::preferredLogoURL(row.channel), std::nullopt);
                 return url ? toQt(url->absoluteString()) : QString();
             }},
            {"programTitle", [](const LiveTVChannelRow& row) -> QVariant {
                 return toQt(LiveTVPage::programTitle(row.channel).value_or(std::string()));
             }},
            {"programRange", [](const LiveTVChannelRow& row) -> QVariant { return toQt(row.programRange); }},
            {"availabilityTitle", [](const LiveTVChannelRow& row) -> QVariant {
                 return liveTVLocalized(LiveTVPage::availabilityTitle(row.channel.availabilityState));
             }},
            {"availabilityColor", [](const LiveTVChannelRow& row) -> QVariant {
                 return toQt(LiveTVPage::availabilityColor(row.channel.availabilityState));
             }},
            {"availabilityReason", [](const LiveTVChannelRow& row) -> QVariant {
                 return toQt(row.channel.availabilityReason.value_or(std::string()));
             }},
            {"isFavorite", [](const LiveTVChannelRow& row) -> QVariant { return row.channel.isFavorite; }},
            {"canPlay", [](const LiveTVChannelRow& row) -> QVariant { return row.canPlay; }},
            {"playDisabledReason", [](const LiveTVChannelRow& row) -> QVariant { return liveTVLocalized(row.playDisabledReason); }},
            {"canMoveUp", [](const LiveTVChannelRow& row) -> QVariant { return row.canMoveUp; }},
            {"canMoveDown", [](const LiveTVChannelRow& row) -> QVariant { return row.canMoveDown; }},
            {"lineKind", [](const LiveTVChannelRow& row) -> QVariant { return liveTVChannelLineKind(row); }}};
}

std::vector<ListRole<LiveTVCountry>> liveTVCountryRoles()
{
    return {{"name", [](const LiveTVCountry& country) -> QVariant { return toQt(country.name); }},
            {"flag", [](const LiveTVCountry& country) -> QVariant { return toQt(LiveTVPage::emojiFlag(country.code)); }}};
}

// As with the slot roles, the locale is copied into the closure so that the count can be formatted
// at any later time.
std::vector<ListRole<LiveTVCountryCategoryBucket>> liveTVBucketRoles(std::string locale)
{
    return {{"name", [](const LiveTVCountryCategoryBucket& bucket) -> QVariant { return toQt(bucket.groupName); }},
            {"countText", [locale](const LiveTVCountryCategoryBucket& bucket) -> QVariant {
                 return toQt(DetailLocaleText::groupedCountText(bucket.channelCount, locale));
             }}};
}

LiveTVScreen::LiveTVScreen(std::shared_ptr<LiveTVViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    // The rest of the class dereferences the selection without a test, so a caller that passes
    // none gets a private one here.
    if (!inputs_.selection) {
        inputs_.selection = std::make_shared<MacLiveTVBrowseSelection>();
    }
    setWindowRefresh(LiveTVAction::refresh());
    setPageRefresh(LiveTVAction::refresh());
    // The parameter has the same name as the accessor and was moved from in the initializer list,
    // so the model has to be read back through this->model(). Without a model no observer is set
    // up and the lists stay empty.
    LiveTVViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    // The observed value is ignored, because updateRows reads the model's current state afresh.
    // That lets one handler serve properties of different types.
    auto rows = [this](const auto&) {
        updateRows();
        Q_EMIT stateChanged();
    };
    // Slots and selection announce selectionChanged in place of stateChanged, but they rebuild the
    // same rows, since canPlay and its reason depend on the selected slot.
    auto selectionRows = [this](const auto&) {
        updateRows();
        Q_EMIT selectionChanged();
    };
    watches_.add(shown->slots.observe(selectionRows));
    // Another page on the same window's selection (or the store's reset) may change the slot.
    watches_.add(inputs_.selection->selectedSlotNumber.observe(selectionRows));
    // The query is checked against what the page itself sent before the rows are rebuilt and the
    // page is told; see modelQueryChanged.
    watches_.add(shown->filter.observe([this](const LiveTVFilter& filter) {
        modelQueryChanged(filter.query);
        updateRows();
        Q_EMIT stateChanged();
    }));
    watches_.add(shown->channels.observe(rows));
    watches_.add(shown->events.observe(rows));
    watches_.add(shown->favorites.observe(rows));
    watches_.add(shown->selectedSection.observe(rows));
    watches_.add(shown->isSearchPresented.observe(rows));
    watches_.add(shown->isReorderingFavorites.observe(rows));
    watches_.add(shown->selectedCountry.observe(rows));
    watches_.add(shown->selectedCountryCategory.observe(rows));
    watches_.add(shown->countryCategories.observe(rows));
    // Appending is tried first so that rows already on the page stay in place when the next page
    // of channels arrives. Any change that is not a plain continuation falls back to the full
    // rebuild.
    watches_.add(shown->countryCategoryChannels.observe([this](const auto&) {
        if (!appendChannelRows()) {
            updateRows();
        }
        Q_EMIT stateChanged();
    }));
    // The countries feed two things, the filter's choices and the country list, so both are
    // refreshed. Categories appear in the filter's choices alone.
    watches_.add(shown->countries.observe([this](const auto&) {
        updateOptions();
        updateRows();
        Q_EMIT stateChanged();
    }));
    watches_.add(shown->categories.observe([this](const auto&) { updateOptions(); }));
    // The model may already hold data when the screen is built, so its current values are taken
    // over once here without waiting for a change.
    updateOptions();
    updateRows();
}

LiveTVScreen::~LiveTVScreen() = default;

Architecture::ViewLifecycleBinding LiveTVScreen::makeLifecycleBinding()
{
    // The closures below hold the model weakly and do not capture the adapter, so a lifecycle task
    // that is still running neither touches a destroyed page nor keeps the model alive while it
    // waits to start.
    std::weak_ptr<LiveTVViewModel> weak = weakModel();
    auto appear = [weak, selection = inputs_.selection]() { return appearOnce(weak, selection); };
    auto disappear = [weak, snapshot = inputs_.snapshotTesting]() -> Architecture::Task<void> {
        // In a snapshot run the model is not told that the page went away.
        if (snapshot) {
            return liveTVNothing();
        }
        // The model goes in as a parameter and not as a capture. A coroutine copies its parameters
        // into its frame, whereas captures stay in the lambda object, which is a temporary here
        // and is gone when the task resumes. The strong pointer then holds the model until the
        // action has finished.
        return [](std::weak_ptr<LiveTVViewModel> model) -> Architecture::Task<void> {
            if (auto strong = model.lock()) {
                co_await strong->processActionInCurrentPipeline(LiveTVAction::disappear(),
                                                                Architecture::TelemetryActionOrigin::submitted);
            }
        }(weak);
    };
    return Architecture::ViewLifecycleBinding([] { return liveTVNothing(); }, std::move(appear), std::move(disappear),
                                              [weak](std::shared_ptr<Architecture::ViewModelActionObserving> observer) {
                                                  if (auto model = weak.lock()) {
                                                      model->bindActionObserver(std::move(observer));
                                                  }
                                              });
}

Architecture::Task<void> LiveTVScreen::appearOnce(std::weak_ptr<LiveTVViewModel> weak,
                                                  std::shared_ptr<MacLiveTVBrowseSelection> selection)
{
    // The selection is held here, not by the page: the task may outlive the adapter.
    co_await selection->appear(weak.lock());
}

std::optional<std::int64_t> LiveTVScreen::selectedNumber() const { return *inputs_.selection->selectedSlotNumber; }

// Looks the slot up anew on each call. The result points into the model's slot list, so it must
// not be kept across anything that can change that list. It is null without a model, without a
// selection, or when the selected number is not in the list.
const LiveTVSlot* LiveTVScreen::currentSlot() const
{
    const LiveTVViewModel* shown = model();
    return shown ? LiveTVPage::selectedSlot(*shown->slots, selectedNumber()) : nullptr;
}

// Rebuilds all four lists from the model and the selection, and sets each one only if it differs
// from what is shown. Many observers lead here, and most of them concern one list, so the
// comparison spares the page a replacement of the others.
void LiveTVScreen::updateRows()
{
    const LiveTVViewModel* shown = model();
    if (!shown) {
        return;
    }
    const std::optional<std::int64_t> number = selectedNumber();
    std::vector<LiveTVSlotRow> slotRows;
    for (const LiveTVSlot& slot : *shown->slots) {
        // The selected flag is part of the row, so choosing another slot makes the rows compare
        // unequal and the new highlight gets through.
        slotRows.push_back({detail::keyText(slot.id, 0), slot, number && *number == slot.slotNumber});
    }
    if (slotRows != slotRows_.get()) {
        slotRows_.set(std::move(slotRows));
    }

    const LiveTVSlot* selected = currentSlot();
    const std::vector<LiveTVChannel>* list = nullptr;
    // The countries section shows the channels of the opened category and takes no account of
    // search here. In the other sections a visible search replaces the section's own list.
    if (*shown->selectedSection == LiveTVBrowseSection::countries) {
        list = &shown->displayedCountryCategoryChannels();
    } else {
        list = shown->isSearchVisible() ? &shown->displayedSearchChannels() : &shown->displayedChannels();
    }
    std::vector<LiveTVChannelRow> channelRows = makeChannelRows(*list, 0, selected);
    if (channelRows != channelRows_.get()) {
        channelRows_.set(std::move(channelRows));
    }
    if (shown->displayedCountries() != countryRows_.get()) {
        countryRows_.set(shown->displayedCountries());
    }
    if (shown->displayedCountryCategories() != bucketRows_.get()) {
        bucketRows_.set(shown->displayedCountryCategories());
    }
}

// Builds rows for the channels from position `from` to the end: updateRows passes 0,
// appendChannelRows the number of rows already shown. The model is used without a test, so callers
// must have checked it. `selected` may be null, in which case no row can be played.
std::vector<LiveTVChannelRow> LiveTVScreen::makeChannelRows(const std::vector<LiveTVChannel>& list, std::size_t from,
                                                             const LiveTVSlot* selected) const
{
    const LiveTVViewModel* shown = model();
    // Moving is offered only among the favourites and not while an earlier reorder is still
    // running. moveFavorite applies the same two conditions when the move is asked for.
    const bool canMove = *shown->selectedSection == LiveTVBrowseSection::favorites && !*shown->isReorderingFavorites;
    std::vector<boost::uuids::uuid> order;
    if (canMove) {
        for (const LiveTVFavoriteChannel& favorite : *shown->favorites) {
            order.push_back(favorite.channelID);
        }
    }
    std::vector<LiveTVChannelRow> rows;
    // The subtraction is unsigned, so `from` is limited to the list's size; otherwise a larger
    // value would wrap round to a huge reservation.
    rows.reserve(list.size() - std::min(from, list.size()));
    for (std::size_t index = from; index < list.size(); ++index) {
        const LiveTVChannel& channel = list[index];
        LiveTVChannelRow row{detail::keyText(channel.id, 0), channel, LiveTVPage::canPlay(selected, channel),
                             std::string(LiveTVPage::playDisabledReason(selected, channel)), false, false, {}};
        if (canMove) {
            // The position is looked up in the model's favourites and not taken from `index`,
            // because the list on the page may be a search result with other neighbours.
            if (const auto position = LiveTVPage::favoritePosition(*shown->favorites, channel.id)) {
                const auto at = static_cast<std::int64_t>(*position);
                // Each direction is tried out with the function that later performs the move, so
                // buttons and action agree. The first of three favourites can move down but not
                // up, and a single one can do neither.
                row.canMoveUp = LiveTVPage::reorderedFavorites(order, at, -1).has_value();
                row.canMoveDown = LiveTVPage::reorderedFavorites(order, at, 1).has_value();
            }
        }
        // Without a current programme the range stays empty, and liveTVChannelLineKind reads that
        // as no range line.
        if (channel.currentProgram) {
            row.programRange = LiveTVPage::formattedProgramRange(*channel.currentProgram, inputs_.locale);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool LiveTVScreen::appendChannelRows()
{
    // The model appended a page to the bucket it shows: the rows shown are the list before it,
    // so only the new channels become rows. The slots, countries and buckets did not change.
    const LiveTVViewModel* shown = model();
    if (!shown || !shown->countryCategoryChannels.appendedFrom() || *shown->selectedSection != LiveTVBrowseSection::countries) {
        return false;
    }
    const std::vector<LiveTVChannel>& list = shown->displayedCountryCategoryChannels();
    const std::vector<LiveTVChannelRow>& rows = channelRows_.get();
    // The shown rows must be the start of the new list. This compares the number of rows and the
    // id of the last one, relying on the model's word that it appended: with 40 rows and 60
    // channels, row 39 must match channel 39, and then channels 40 to 59 are added.
    if (rows.size() > list.size() || (!rows.empty() && rows.back().channel.id != list[rows.size() - 1].id)) {
        return false;
    }
    // Equal sizes mean that the rows are already complete. That still counts as handled, so the
    // caller does not rebuild.
    if (rows.size() < list.size()) {
        channelRows_.append(makeChannelRows(list, rows.size(), currentSlot()));
    }
    return true;
}

void LiveTVScreen::updateOptions()
{
    const LiveTVViewModel* shown = model();
    if (!shown) {
        return;
    }
    auto entry = [](const QString& value, const QString& title) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    };
    // The first entry has an empty value and stands for no filter. It matches the empty text
    // countryFilter returns when none is set, and setCountryFilter takes the same empty text to
    // clear it.
    QVariantList countries{entry(QString(), localizedText("All"))};
    for (const LiveTVCountry& country : *shown->countries) {
        countries << entry(toQt(country.id), toQt(country.name));
    }
    QVariantList categories{entry(QString(), localizedText("All"))};
    for (const LiveTVCategory& category : *shown->categories) {
        categories << entry(toQt(category.id), toQt(category.name));
    }
    // Both lists share one signal, so they are compared together and stored before it is emitted.
    // A handler that reads them then sees the new pair.
    if (countries != countryOptions_ || categories != categoryOptions_) {
        countryOptions_ = std::move(countries);
        categoryOptions_ = std::move(categories);
        Q_EMIT optionsChanged();
    }
}

// Tells the model's answer to the page's own typing apart from a query set elsewhere. After typing
// "n", "ne", "new" all three are pending; when the model reports "ne", that entry and the older
// "n" are dropped and "new" stays. Passing "ne" back to the page would overwrite the newer text.
void LiveTVScreen::modelQueryChanged(const std::string& query)
{
    const auto sent = std::find(pendingQueries_.begin(), pendingQueries_.end(), query);
    if (sent != pendingQueries_.end()) {
        pendingQueries_.erase(pendingQueries_.begin(), sent + 1);
        return;
    }
    // A query the page did not send makes the pending ones obsolete, so they are dropped before
    // the page is told to take over the new text.
    pendingQueries_.clear();
    Q_EMIT queryReplaced(toQt(query));
}

QString LiveTVScreen::selectedSection() const
{
    const LiveTVViewModel* shown = model();
    return toQt(rawValue(shown ? *shown->selectedSection : LiveTVBrowseSection::favorites));
}

QString LiveTVScreen::query() const
{
    const LiveTVViewModel* shown = model();
    return shown ? toQt(shown->filter->query) : QString();
}

bool LiveTVScreen::canClearSearch() const
{
    const LiveTVViewModel* shown = model();
    // The trimmed query is used, so a field holding nothing but blanks does not offer to be
    // cleared.
    return shown && !shown->trimmedQuery().empty();
}

bool LiveTVScreen::isSearchVisible() const
{
    const LiveTVViewModel* shown = model();
    return shown && shown->isSearchVisible();
}

QString LiveTVScreen::countryFilter() const
{
    const LiveTVViewModel* shown = model();
    return shown && shown->filter->countryID ? toQt(*shown->filter->countryID) : QString();
}

QString LiveTVScreen::categoryFilter() const
{
    const LiveTVViewModel* shown = model();
    return shown && shown->filter->categoryID ? toQt(*shown->filter->categoryID) : QString();
}

// Names the step of the country browser that is open. No country chosen gives the countries, a
// country without a category its categories, and both together the channels. Any other section, or
// no model, is a plain list.
QString LiveTVScreen::browserLevel() const
{
    const LiveTVViewModel* shown = model();
    if (!shown || *shown->selectedSection != LiveTVBrowseSection::countries) {
        return QStringLiteral("list");
    }
    if (!shown->selectedCountry.get()) {
        return QStringLiteral("countries");
    }
    return shown->selectedCountryCategory.get() ? QStringLiteral("channels") : QStringLiteral("categories");
}

QString LiveTVScreen::selectedCountryName() const
{
    const LiveTVViewModel* shown = model();
    return shown && shown->selectedCountry.get() ? toQt(shown->selectedCountry.get()->name) : QString();
}

QString LiveTVScreen::selectedCategoryName() const
{
    const LiveTVViewModel* shown = model();
    return shown && shown->selectedCountryCategory.get() ? toQt(shown->selectedCountryCategory.get()->groupName) : QString();
}

QVariant LiveTVScreen::selectedSlotNumber() const
{
    const std::optional<std::int64_t> number = selectedNumber();
    // No selection gives an invalid QVariant, which is undefined in QML and so cannot be mistaken
    // for slot 0. The number may be set while selectedSlot is empty, if no listed slot carries it.
    return number ? QVariant(static_cast<qint64>(*number)) : QVariant();
}

QVariant LiveTVScreen::selectedSlot() const
{
    const LiveTVSlot* slot = currentSlot();
    if (!slot) {
        return {};
    }
    QVariantMap shown{{QStringLiteral("slotNumber"), static_cast<qint64>(slot->slotNumber)},
                      {QStringLiteral("title"), liveTVSlotTitle(slot->slotNumber)},
                      {QStringLiteral("stateTitle"), liveTVLocalized(LiveTVPage::slotStateTitle(slot->state))},
                      {QStringLiteral("stateColor"), toQt(LiveTVPage::slotStateColor(slot->state))},
                      {QStringLiteral("hasChannel"), slot->currentChannel.has_value()},
                      {QStringLiteral("showsControlNotice"), !LiveTVPage::canControl(*slot)},
                      {QStringLiteral("failureReason"), toQt(slot->failureReason)}};
    // The channel's entries exist only when the slot shows a channel, so the page has to look at
    // hasChannel before it uses them. The range is present but empty if no programme is known.
    if (slot->currentChannel) {
        shown.insert(QStringLiteral("channelTitle"), liveTVProgramTitle(*slot->currentChannel));
        shown.insert(QStringLiteral("channelId"), toQt(detail::keyText(slot->currentChannel->id, 0)));
        shown.insert(QStringLiteral("programRange"),
                     slot->currentChannel->currentProgram
                         ? toQt(LiveTVPage::formattedProgramRange(*slot->currentChannel->currentProgram, inputs_.locale))
                         : QString());
    }
    return shown;
}

// The prompt needs slots to choose from. It also appears when a number is selected but its slot is
// no longer in the list, since currentSlot is null then too.
bool LiveTVScreen::showsSlotPrompt() const
{
    const LiveTVViewModel* shown = model();
    return shown && !shown->slots->empty() && !currentSlot();
}

void LiveTVScreen::selectSection(const QString& section)
{
    // A text that names no section is ignored, and the current section stays.
    if (const auto value = liveTVBrowseSectionFromRawValue(section.toStdString())) {
        send(LiveTVAction::selectSection(*value));
    }
}

void LiveTVScreen::updateQuery(const QString& text)
{
    if (!model()) {
        return;
    }
    std::string value = text.toStdString();
    // The text is queued before the action is sent, so that modelQueryChanged can find it whenever
    // the model reports it. The return above keeps the queue from growing when no model is there
    // to answer.
    pendingQueries_.push_back(value);
    // Emptying the field is sent as leaving the search and not as a search for nothing.
    send(value.empty() ? LiveTVAction::dismissSearch() : LiveTVAction::updateSearchQuery(std::move(value)));
}

std::optional<boost::uuids::uuid> LiveTVScreen::uuidOf(const QString& text) const
{
    return fromQt<boost::uuids::uuid>(QVariant(text));
}

void LiveTVScreen::setCountryFilter(const QString& id)
{
    const std::optional<boost::uuids::uuid> value = uuidOf(id);
    // An empty id clears the filter on purpose, while a text that is not an id gives no value
    // either. Testing for empty keeps such a text from clearing the filter by accident.
    // setCategoryFilter follows the same rule.
    if (value || id.isEmpty()) {
        send(LiveTVAction::setCountry(value));
    }
}

void LiveTVScreen::setCategoryFilter(const QString& id)
{
    const std::optional<boost::uuids::uuid> value = uuidOf(id);
    if (value || id.isEmpty()) {
        send(LiveTVAction::setCategory(value));
    }
}

void LiveTVScreen::selectSlot(qint64 slotNumber)
{
    // The selection is shared and may outlive this page, so a late click on a retired page must
    // not change it for others. Setting it is enough, as the observer from the constructor
    // rebuilds the rows.
    if (!isRetired()) {
        inputs_.selection->selectedSlotNumber.set(slotNumber);
    }
}

void LiveTVScreen::watchSelectedSlot()
{
    const LiveTVSlot* slot = currentSlot();
    if (!slot || !slot->currentChannel || !inputs_.onPlay) {
        return;
    }
    // No channel is passed because the slot already shows it, so this only joins. That is also why
    // canControl is not asked: a viewer without control may watch.
    inputs_.onPlay(slot->slotNumber, slot->currentChannel->displayName, std::nullopt);
}

// Searches the rows on the page and not the model, so a channel that has left the list is not
// found. The pointer leads into those rows and is valid until they are next changed.
const LiveTVChannel* LiveTVScreen::shownChannel(const QString& itemId) const
{
    const std::string id = itemId.toStdString();
    const auto& rows = channelRows_.get();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const LiveTVChannelRow& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &found->channel;
}

void LiveTVScreen::playChannel(const QString& itemId)
{
    const LiveTVSlot* slot = currentSlot();
    const LiveTVChannel* channel = shownChannel(itemId);
    // The right to play is checked again against the slot as it is now, and not read from the row
    // the user clicked.
    if (!slot || !channel || !LiveTVPage::canPlay(slot, *channel) || !inputs_.onPlay) {
        return;
    }
    // If the slot already shows this channel, channelToSwitch gives none and playing only joins.
    // Otherwise the channel's id goes along as the one to switch to.
    inputs_.onPlay(slot->slotNumber, channel->displayName, LiveTVPage::channelToSwitch(*slot, *channel));
}

void LiveTVScreen::toggleFavorite(const QString& itemId)
{
    if (const auto id = uuidOf(itemId)) {
        send(LiveTVAction::toggleFavorite(*id));
    }
}

void LiveTVScreen::moveFavorite(const QString& itemId, int delta)
{
    const LiveTVViewModel* shown = model();
    const auto id = uuidOf(itemId);
    // Repeats the conditions under which makeChannelRows offers a move, because the section may
    // have changed or a reorder begun since the row was drawn.
    if (!shown || !id || *shown->selectedSection != LiveTVBrowseSection::favorites || *shown->isReorderingFavorites) {
        return;
    }
    const auto position = LiveTVPage::favoritePosition(*shown->favorites, *id);
    if (!position) {
        return;
    }
    std::vector<boost::uuids::uuid> order;
    for (const LiveTVFavoriteChannel& favorite : *shown->favorites) {
        order.push_back(favorite.channelID);
    }
    // The model receives the complete new order and not the step. With favourites a, b, c, moving
    // c by -1 sends a, c, b. A step past either end, or one larger than 1, gives none and nothing
    // is sent.
    if (auto moved = LiveTVPage::reorderedFavorites(order, static_cast<std::int64_t>(*position), delta)) {
        send(LiveTVAction::reorderFavorites(std::move(*moved)));
    }
}

void LiveTVScreen::selectCountry(const QString& itemId)
{
    if (const auto id = uuidOf(itemId)) {
        send(LiveTVAction::selectCountry(*id));
    }
}

// A category is identified by a group key, which is plain text, so unlike the country's id it is
// not parsed as a UUID.
void LiveTVScreen::selectCategory(const QString& groupKey) { send(LiveTVAction::selectCountryCategory(groupKey.toStdString())); }

void LiveTVScreen::countryAppeared(const QString& itemId)
{
    // In snapshot runs the appearance of a row is not reported to the model. The same holds for
    // categories and channels below.
    if (const auto id = uuidOf(itemId); id && !inputs_.snapshotTesting) {
        send(LiveTVAction::countryAppeared(*id));
    }
}

void LiveTVScreen::categoryAppeared(const QString& groupKey)
{
    if (!inputs_.snapshotTesting) {
        send(LiveTVAction::countryCategoryAppeared(groupKey.toStdString()));
    }
}

void LiveTVScreen::channelAppeared(const QString& itemId)
{
    if (const auto id = uuidOf(itemId); id && !inputs_.snapshotTesting) {
        send(LiveTVAction::countryCategoryChannelAppeared(*id));
    }
}

// Collects what the information panel shows for a channel. Keys are added only where there is
// data, so a missing key tells the page to leave that part out; an unknown channel gives an
// invalid value.
QVariant LiveTVScreen::programInformation(const QString& itemId) const
{
    const LiveTVChannel* channel = shownChannel(itemId);
    const LiveTVSlot* slot = currentSlot();
    // The selected slot may show a channel that is not among the listed rows, for instance while
    // another section is open. The id to compare is the channelId that selectedSlot hands to the
    // page.
    if (!channel && slot && slot->currentChannel && detail::keyText(slot->currentChannel->id, 0) == itemId.toStdString()) {
        channel = &*slot->currentChannel;
    }
    if (!channel) {
        return {};
    }
    QVariantMap shown{{QStringLiteral("channel"), toQt(channel->displayName)}};
    const auto card = [this](const LiveTVProgram& program) {
        QVariantMap lines{{QStringLiteral("title"), toQt(program.title)},
                          {QStringLiteral("range"), toQt(LiveTVPage::formattedProgramRange(program, inputs_.locale))}};
        // Only a missing line is left out: an empty one still takes its row.
        for (const auto& [key, text] : {std::pair{"subtitle", &program.subtitle}, std::pair{"summary", &program.summary},
                                        std::pair{"category", &program.categoryName}}) {
            if (*text) {
                lines.insert(QString::fromLatin1(key), toQt(**text));
            }
        }
        return lines;
    };
    if (channel->currentProgram) {
        shown.insert(QStringLiteral("now"), card(*channel->currentProgram));
    } else if (channel->eventTitle && !channel->eventTitle->empty()) {
        shown.insert(QStringLiteral("eventTitle"), toQt(*channel->eventTitle));
    }
    if (channel->nextProgram) {
        shown.insert(QStringLiteral("next"), card(*channel->nextProgram));
    }
    // Start and end are separate entries, as an event may have just one of them.
    if (channel->eventStartsAt) {
        shown.insert(QStringLiteral("starts"), toQt(LiveTVPage::formattedEventDate(*channel->eventStartsAt, inputs_.locale)));
    }
    if (channel->eventEndsAt) {
        shown.insert(QStringLiteral("ends"), toQt(LiveTVPage::formattedEventDate(*channel->eventEndsAt, inputs_.locale)));
    }
    return shown;
}

void LiveTVScreen::applicationActivated()
{
    // Until a first appearance has loaded the page there is nothing to refresh: the window's
    // first activation often comes while that load runs.
    if (*inputs_.selection->hasAppeared) {
        send(LiveTVAction::refresh());
    }
}

} // namespace Vantrel::Desktop
