#pragma once

#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

// The live-TV model names its slot list `slots`, which Qt's keyword macro would erase; this
// code base declares slots with `Q_SLOT` and signals with `Q_SIGNAL`, never the keywords.
#undef slots

#include "architecture/presentation/Observable.h"
#include "client/presentation/livetv/LiveTVViewModel.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class MacLiveTVBrowseSelection;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// One channel row as the page shows it: the channel and what the selected slot and the
/// favourites allow for it.
struct LiveTVChannelRow {
    std::string id;
    LiveTVChannel channel;
    bool canPlay = false;
    std::string playDisabledReason;
    bool canMoveUp = false;
    bool canMoveDown = false;
    std::string programRange;
    bool operator==(const LiveTVChannelRow&) const = default;
};

/// A slot card: the slot and whether it is the one selected.
struct LiveTVSlotRow {
    std::string id;
    LiveTVSlot slot;
    bool isSelected = false;
    bool operator==(const LiveTVSlotRow&) const = default;
};

std::vector<ListRole<LiveTVSlotRow>> liveTVSlotRoles(std::string locale);
/// Which of a row's optional lines it shows, one bit each: the programme (1), its time (2), the
/// server's availability reason (4) and why Play is disabled (8); the page's list gives each
/// kind its height.
int liveTVChannelLineKind(const LiveTVChannelRow& row);
std::vector<ListRole<LiveTVChannelRow>> liveTVChannelRoles();
std::vector<ListRole<LiveTVCountry>> liveTVCountryRoles();
std::vector<ListRole<LiveTVCountryCategoryBucket>> liveTVBucketRoles(std::string locale);

/// The live-TV page's adapter over the window's live-TV model and its slot selection.
///
/// The page sends no lifecycle of the standard kind: its first appearance on a window loads
/// the slots and then the selected section's catalog (the selection remembers that it
/// happened), every later one refreshes, and leaving the page ends the model's slot session
/// (not in snapshot runs). The selected slot lives in the window's browse selection, so it
/// survives the page; selecting it sends the model nothing. The search field keeps its own
/// text, as the search page's does: each edit is sent and remembered until the model shows it.
class LiveTVScreen : public VANTREL_SCREEN_ADAPTER(LiveTVViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoadingOverview, isLoadingOverview)
    VANTREL_FIELD(bool, isLoadingCatalog, isLoadingCatalog)
    VANTREL_FIELD(bool, isLoadingMoreCountries, isLoadingMoreCountries)
    VANTREL_FIELD(bool, isLoadingCountryCategories, isLoadingCountryCategories)
    VANTREL_FIELD(bool, isLoadingCountryCategoryChannels, isLoadingCountryCategoryChannels)
    VANTREL_FIELD(bool, isReorderingFavorites, isReorderingFavorites)
    VANTREL_FIELD(QString, errorMessage, errorMessage)
    VANTREL_FIELD(QString, countryBrowserErrorMessage, countryBrowserErrorMessage)
    VANTREL_ACTION(retry, LiveTVAction::retry())
    VANTREL_ACTION(dismissSearch, LiveTVAction::dismissSearch())
    VANTREL_ACTION(clearSelectedCountry, LiveTVAction::clearSelectedCountry())
    VANTREL_ACTION(clearSelectedCountryCategory, LiveTVAction::clearSelectedCountryCategory())
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* slotCards READ slotCards CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* channels READ channels CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* countries READ countries CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* buckets READ buckets CONSTANT FINAL)
    /// "favorites", "countries", "channels", "events".
    Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY stateChanged FINAL)
    /// The search text as the model holds it.
    Q_PROPERTY(QString query READ query NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canClearSearch READ canClearSearch NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSearchVisible READ isSearchVisible NOTIFY stateChanged FINAL)
    /// The chosen country and category ids; "" for All.
    Q_PROPERTY(QString countryFilter READ countryFilter NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString categoryFilter READ categoryFilter NOTIFY stateChanged FINAL)
    /// {value, title} entries, "All" first.
    Q_PROPERTY(QVariantList countryOptions READ countryOptions NOTIFY optionsChanged FINAL)
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged FINAL)
    /// The browser level: "countries", "categories" or "channels" in the countries section,
    /// "list" in the others.
    Q_PROPERTY(QString browserLevel READ browserLevel NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString selectedCountryName READ selectedCountryName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString selectedCategoryName READ selectedCategoryName NOTIFY stateChanged FINAL)
    /// The selected slot number; null for none.
    Q_PROPERTY(QVariant selectedSlotNumber READ selectedSlotNumber NOTIFY selectionChanged FINAL)
    /// The selected slot as the model knows it ({slotNumber, title, stateTitle, stateColor,
    /// hasChannel, channelTitle, programRange, showsControlNotice, failureReason}); null when
    /// none is selected or the number matches no slot.
    Q_PROPERTY(QVariant selectedSlot READ selectedSlot NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool showsSlotPrompt READ showsSlotPrompt NOTIFY selectionChanged FINAL)

public:
    struct Inputs {
        /// The window's slot selection (an aliasing pointer to the feature store); none: the
        /// adapter keeps one of its own.
        std::shared_ptr<MacLiveTVBrowseSelection> selection;
        /// A slot number, a title and the channel to switch to (none: what the slot shows).
        std::function<void(std::int64_t, const std::string&, std::optional<boost::uuids::uuid>)> onPlay;
        std::string locale = "en-US";
        /// Leaving the page sends nothing and rows report no appearance.
        bool snapshotTesting = false;
    };

    LiveTVScreen(std::shared_ptr<LiveTVViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent = nullptr);
    ~LiveTVScreen() override;

    IdListModelBase* slotCards() { return slotsLink_.model(); }
    IdListModelBase* channels() { return channelsLink_.model(); }
    IdListModelBase* countries() { return countriesLink_.model(); }
    IdListModelBase* buckets() { return bucketsLink_.model(); }
    QString selectedSection() const;
    QString query() const;
    bool canClearSearch() const;
    bool isSearchVisible() const;
    QString countryFilter() const;
    QString categoryFilter() const;
    const QVariantList& countryOptions() const noexcept { return countryOptions_; }
    const QVariantList& categoryOptions() const noexcept { return categoryOptions_; }
    QString browserLevel() const;
    QString selectedCountryName() const;
    QString selectedCategoryName() const;
    QVariant selectedSlotNumber() const;
    QVariant selectedSlot() const;
    bool showsSlotPrompt() const;
    bool snapshotTesting() const noexcept { return inputs_.snapshotTesting; }

    Q_INVOKABLE void selectSection(const QString& section);
    /// An edit of the search field: its whole new text ("" dismisses the search).
    Q_INVOKABLE void updateQuery(const QString& text);
    Q_INVOKABLE void setCountryFilter(const QString& id);
    Q_INVOKABLE void setCategoryFilter(const QString& id);
    /// A slot card was clicked: it becomes the selected slot; the model hears nothing.
    Q_INVOKABLE void selectSlot(qint64 slotNumber);
    /// Watch: the selected slot with what it shows.
    Q_INVOKABLE void watchSelectedSlot();
    Q_INVOKABLE void playChannel(const QString& itemId);
    Q_INVOKABLE void toggleFavorite(const QString& itemId);
    /// A favourite one place up (-1) or down (+1).
    Q_INVOKABLE void moveFavorite(const QString& itemId, int delta);
    Q_INVOKABLE void selectCountry(const QString& itemId);
    Q_INVOKABLE void selectCategory(const QString& groupKey);
    /// Rows came into view: the model may ask for the next page (nothing in snapshot runs).
    Q_INVOKABLE void countryAppeared(const QString& itemId);
    Q_INVOKABLE void categoryAppeared(const QString& groupKey);
    Q_INVOKABLE void channelAppeared(const QString& itemId);
    /// The programme sheet of a listed channel or of the selected slot's channel: {channel, now,
    /// eventTitle, next, starts, ends}. `now` and `next` are programme cards {title, range,
    /// subtitle, summary, category}, each of the last three absent when the programme has none;
    /// `eventTitle` only without a current programme; `starts` and `ends` are the event's dates
    /// as the locale writes them. A key is absent when the channel has nothing for it; null for
    /// an unknown id.
    Q_INVOKABLE QVariant programInformation(const QString& itemId) const;
    /// The window's scene became active while the page is shown: a refresh, once a first
    /// appearance has loaded the page.
    Q_INVOKABLE void applicationActivated();

    Q_SIGNAL void stateChanged();
    Q_SIGNAL void optionsChanged();
    Q_SIGNAL void selectionChanged();
    /// The model's query changed by itself (a section change, Clear, a reset): the field shows it.
    Q_SIGNAL void queryReplaced(const QString& text);

protected:
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    static Architecture::Task<void> appearOnce(std::weak_ptr<LiveTVViewModel> weak,
                                               std::shared_ptr<MacLiveTVBrowseSelection> selection);
    std::optional<std::int64_t> selectedNumber() const;
    const LiveTVSlot* currentSlot() const;
    void updateRows();
    /// The rows of `list` from `from` on, as the selected slot and the favourites allow.
    std::vector<LiveTVChannelRow> makeChannelRows(const std::vector<LiveTVChannel>& list, std::size_t from,
                                                  const LiveTVSlot* selected) const;
    /// Takes a page the model appended to the bucket shown as appended rows; false when the
    /// rows must be made again.
    bool appendChannelRows();
    void updateOptions();
    void modelQueryChanged(const std::string& query);
    std::optional<boost::uuids::uuid> uuidOf(const QString& text) const;
    const LiveTVChannel* shownChannel(const QString& itemId) const;

    Inputs inputs_;
    std::deque<std::string> pendingQueries_;
    QVariantList countryOptions_;
    QVariantList categoryOptions_;
    Architecture::Observable<std::vector<LiveTVSlotRow>> slotRows_;
    Architecture::Observable<std::vector<LiveTVChannelRow>> channelRows_;
    Architecture::Observable<std::vector<LiveTVCountry>> countryRows_;
    Architecture::Observable<std::vector<LiveTVCountryCategoryBucket>> bucketRows_;
    ListLink<LiveTVSlotRow> slotsLink_{
        this, [this](const LiveTVViewModel&) -> const Architecture::Observable<std::vector<LiveTVSlotRow>>& { return slotRows_; },
        &LiveTVSlotRow::id, liveTVSlotRoles(inputs_.locale)};
    ListLink<LiveTVChannelRow> channelsLink_{
        this, [this](const LiveTVViewModel&) -> const Architecture::Observable<std::vector<LiveTVChannelRow>>& { return channelRows_; },
        &LiveTVChannelRow::id, liveTVChannelRoles()};
    ListLink<LiveTVCountry> countriesLink_{
        this, [this](const LiveTVViewModel&) -> const Architecture::Observable<std::vector<LiveTVCountry>>& { return countryRows_; },
        &LiveTVCountry::id, liveTVCountryRoles()};
    ListLink<LiveTVCountryCategoryBucket> bucketsLink_{
        this,
        [this](const LiveTVViewModel&) -> const Architecture::Observable<std::vector<LiveTVCountryCategoryBucket>>& {
            return bucketRows_;
        },
        &LiveTVCountryCategoryBucket::groupKey, liveTVBucketRoles(inputs_.locale)};
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
