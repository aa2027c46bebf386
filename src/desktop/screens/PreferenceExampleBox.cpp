/*
 * Backs one box of example titles with two keyed lists for QML: the examples already chosen and
 * the search hits that may still be added. The chosen examples are not kept here: refresh() asks
 * the owner's callback for them and rebuilds both lists, and additions leave through the other
 * callback. Changes of results, titles and posters run refresh() before changed() is emitted,
 * while the other watched values only emit changed(). Row keys come back from QML and are parsed
 * into references when rows appear or disappear.
 */
#include "desktop/screens/PreferenceExampleBox.h"

#include "client/domain/entities/RawValueCoding.h"
#include "client/presentation/recommendations/PreferenceExampleEditorState.h"
#include "client/presentation/recommendations/PreferencePageRules.h"
#include "client/presentation/search/SearchViewModel.h"

#include <chrono>
#include <utility>

namespace Vantrel::Desktop {

namespace {

using ExampleBoxRow = KeyedRow<PreferenceExampleRow>;

std::vector<IdListModel<ExampleBoxRow>::Role> exampleBoxRoles()
{
    // Makes the reader of one string field. The field pointer is captured by value, because the
    // reader is called long after this function has returned.
    const auto text = [](std::string PreferenceExampleRow::*field) {
        return [field](const ExampleBoxRow& row) { return QVariant(QString::fromStdString(row.row.*field)); };
    };
    return {{"type", text(&PreferenceExampleRow::type)},
            {"identifier", text(&PreferenceExampleRow::id)},
            {"title", text(&PreferenceExampleRow::title)},
            {"posterPath", text(&PreferenceExampleRow::posterPath)}};
}

/// The example a row key names (the row may be gone from the draft already).
std::optional<RecommendationExampleReference> exampleOfKey(const std::string& key)
{
    // Cuts at the first colon: "movie:abc" gives the type "movie" and the identifier "abc". A key
    // without a colon, or with a type name that caseNamed() does not know, names no example.
    const auto colon = key.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const auto type = RawValueCoding::caseNamed<RecommendationMediaType>(key.substr(0, colon));
    return type ? PreferencePageRules::reference(key.substr(colon + 1), *type) : std::nullopt;
}

} // namespace

std::string preferenceExampleKey(const RecommendationExampleReference& reference)
{
    // exampleOfKey() reads this text back and the screen's removeExample() compares against it, so
    // a change of the format has to reach both.
    return std::string(RawValueCoding::rawValue(reference.type)) + ":" +
           PreferencePageRules::identifierText(reference.id);
}

PreferenceExampleBox::PreferenceExampleBox(const Architecture::DependencyContext& context,
                                           std::optional<std::string> locale, ChosenExamples chosen, AddHandler add,
                                           QObject* parent)
    : QObject(parent), chosen_(std::move(chosen)), add_(std::move(add)), locale_(locale),
      examples_(exampleBoxRoles()), hits_(exampleBoxRoles())
{
    context.scope([&] {
        search_ = std::make_shared<SearchViewModel>(locale, limit, SearchMode::catalog,
                                                    std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                        std::chrono::milliseconds(800)),
                                                    2);
        // The editor state shares search_, so the search has to be made before it.
        state_ = std::make_shared<PreferenceExampleEditorState>(search_, locale,
                                                                PreferenceExampleEditorState::TitleMap{});
    });
    // For values that end up in the rows: the lists are rebuilt before the signal, so a handler of
    // changed() already finds them up to date.
    const auto follow = [this](const auto&) {
        refresh();
        Q_EMIT changed();
    };
    const auto notify = [this](const auto&) { Q_EMIT changed(); };
    watches_.push_back(search_->movieResults.observe(follow));
    watches_.push_back(search_->showResults.observe(follow));
    watches_.push_back(search_->isCatalogSearching.observe(notify));
    watches_.push_back(search_->catalogErrorMessage.observe(notify));
    watches_.push_back(search_->query.observe(notify));
    watches_.push_back(state_->titles.observe(follow));
    watches_.push_back(state_->posters.observe(follow));
    watches_.push_back(state_->rawID.observe(notify));
    watches_.push_back(state_->validationMessage.observe(notify));
}

PreferenceExampleBox::~PreferenceExampleBox()
{
    // The observers capture this, so they go before disappear() can change a watched value and
    // call back into an object being destroyed.
    watches_.clear();
    if (state_) {
        state_->disappear();
    }
}

QString PreferenceExampleBox::query() const
{
    return QString::fromStdString(*search_->query);
}

bool PreferenceExampleBox::isSearching() const
{
    return search_->isSearching();
}

QVariant PreferenceExampleBox::errorMessage() const
{
    const std::optional<std::string> message = search_->errorMessage();
    // No error is an invalid QVariant, which QML sees as undefined and not as an empty text.
    return message ? QVariant(QString::fromStdString(*message)) : QVariant();
}

bool PreferenceExampleBox::showsEmptySearch() const
{
    return state_->showsEmptySearch();
}

QString PreferenceExampleBox::rawID() const
{
    return QString::fromStdString(*state_->rawID);
}

QString PreferenceExampleBox::validationMessage() const
{
    return QString::fromStdString(state_->validationMessage->value_or(""));
}

void PreferenceExampleBox::refresh()
{
    // A box made without the callback counts as having nothing chosen.
    const std::vector<Reference> chosen = chosen_ ? chosen_() : std::vector<Reference>();
    std::vector<ExampleBoxRow> rows;
    for (const Reference& reference : chosen) {
        rows.push_back({preferenceExampleKey(reference),
                        {std::string(RawValueCoding::rawValue(reference.type)),
                         PreferencePageRules::identifierText(reference.id), state_->shownTitle(reference),
                         state_->poster(reference).value_or("")}});
    }
    examples_.setRows(std::move(rows));
    std::vector<ExampleBoxRow> offered;
    for (const SearchResult& hit : state_->offeredHits(chosen)) {
        const std::optional<Reference> reference = PreferencePageRules::reference(hit);
        // A hit's row is keyed by the hit's own id, unlike the chosen rows, and addHit() looks it
        // up by that same id.
        offered.push_back({hit.id(),
                           {std::string(RawValueCoding::rawValue(reference->type)),
                            PreferencePageRules::identifierText(reference->id), hit.title,
                            hit.preferredPosterPath(locale_).value_or("")}});
    }
    hits_.setRows(std::move(offered));
}

void PreferenceExampleBox::updateQuery(const QString& text)
{
    search_->submitAction(SearchAction::updateQuery(text.toStdString()));
}

void PreferenceExampleBox::addHit(const QString& itemId)
{
    // The offered hits are worked out again from the current results and choices, so a click on a
    // row that has since been chosen or replaced adds nothing.
    const std::vector<Reference> chosen = chosen_ ? chosen_() : std::vector<Reference>();
    for (const SearchResult& hit : state_->offeredHits(chosen)) {
        if (hit.id() == itemId.toStdString()) {
            state_->addHit(hit, add_);
            return;
        }
    }
}

void PreferenceExampleBox::addIdentifier(const QString& type, const QString& text)
{
    const auto mediaType = RawValueCoding::caseNamed<RecommendationMediaType>(type.toStdString());
    // The type and the text are put into the state first, because addIdentifier() is handed only
    // the add callback. An unknown type name counts as a movie.
    state_->mediaType.set(mediaType.value_or(RecommendationMediaType::movie));
    state_->rawID.set(text.toStdString());
    state_->addIdentifier(add_);
}

void PreferenceExampleBox::rowAppeared(const QString& itemId)
{
    // The key alone is enough: nothing is looked up in examples_, and an id that does not parse is
    // ignored.
    if (const std::optional<Reference> reference = exampleOfKey(itemId.toStdString())) {
        state_->rowAppeared(*reference);
    }
}

void PreferenceExampleBox::rowDisappeared(const QString& itemId)
{
    if (const std::optional<Reference> reference = exampleOfKey(itemId.toStdString())) {
        state_->rowDisappeared(*reference);
    }
}

} // namespace Vantrel::Desktop
