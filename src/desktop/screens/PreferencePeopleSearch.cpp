/*
 * Offers the hits of a people search as a keyed QML list, leaving out those the people box can no
 * longer add. The view model does the searching; this adapter forwards the query and turns changes
 * of the model's observables into changed(). The rows are rebuilt from the model's results and the
 * owner's callback when the results change or the owner calls refresh(). personFor() turns a row
 * key back into the person to add.
 */
#include "desktop/screens/PreferencePeopleSearch.h"

#include "client/presentation/recommendations/PreferencePageRules.h"
#include "client/presentation/recommendations/RecommendationPeopleSearchViewModel.h"

#include <chrono>
#include <utility>

namespace Vantrel::Desktop {

namespace {

std::vector<IdListModel<KeyedRow<PreferencePeopleHit>>::Role> peopleHitRoles()
{
    using Row = KeyedRow<PreferencePeopleHit>;
    return {{"name", [](const Row& row) { return QVariant(QString::fromStdString(row.row.person.name)); }},
            {"posterPath", [](const Row& row) { return QVariant(QString::fromStdString(row.row.posterPath)); }}};
}

/// The whole person a hit would add: its id (or "-") and its name.
std::string peopleHitKey(const RecommendationPersonPreference& person)
{
    // Id 31 with the name "Ann" gives "31", a newline and "Ann"; without an id the first part is
    // "-".
    return (person.tmdbPersonID ? std::to_string(*person.tmdbPersonID) : std::string("-")) + "\n" + person.name;
}

} // namespace

QVariantMap preferencePersonRow(const RecommendationPersonPreference& person)
{
    // An absent id becomes an invalid QVariant and not 0, so the screen's addPerson() and
    // removePerson() can tell it from a number when the map comes back.
    return QVariantMap{{QStringLiteral("name"), QString::fromStdString(person.name)},
                       {QStringLiteral("role"), QString::fromStdString(person.role)},
                       {QStringLiteral("tmdbPersonID"),
                        person.tmdbPersonID ? QVariant(static_cast<qint64>(*person.tmdbPersonID)) : QVariant()}};
}

PreferencePeopleSearch::PreferencePeopleSearch(const Architecture::DependencyContext& context,
                                               std::optional<std::string> locale, bool isUITestModeEnabled,
                                               ChosenPeople chosen, QObject* parent)
    : QObject(parent), chosen_(std::move(chosen)), locale_(locale), results_(peopleHitRoles())
{
    model_ = context.scope([&] {
        return std::make_shared<RecommendationPeopleSearchViewModel>(
            locale, limit, std::chrono::duration_cast<Architecture::Duration>(std::chrono::milliseconds(250)),
            isUITestModeEnabled);
    });
    const auto notify = [this](const auto&) { Q_EMIT changed(); };
    watches_.push_back(model_->query.observe(notify));
    // The rows are rebuilt before the signal, so a handler of changed() reads a list that fits the
    // new results.
    watches_.push_back(model_->results.observe([this](const auto&) {
        refresh();
        Q_EMIT changed();
    }));
    watches_.push_back(model_->isSearching.observe(notify));
    watches_.push_back(model_->errorMessage.observe(notify));
}

PreferencePeopleSearch::~PreferencePeopleSearch() = default;

QString PreferencePeopleSearch::query() const
{
    return QString::fromStdString(*model_->query);
}

bool PreferencePeopleSearch::isSearching() const
{
    return *model_->isSearching;
}

QVariant PreferencePeopleSearch::errorMessage() const
{
    // The first dereference reads the observable, the second the optional text inside it.
    return model_->errorMessage->has_value() ? QVariant(QString::fromStdString(**model_->errorMessage)) : QVariant();
}

void PreferencePeopleSearch::refresh()
{
    const std::vector<RecommendationPersonPreference> selected =
        chosen_ ? chosen_() : std::vector<RecommendationPersonPreference>();
    std::vector<KeyedRow<PreferencePeopleHit>> rows;
    for (const SearchResult& hit : PreferencePageRules::availableResults(*model_->results, selected)) {
        RecommendationPersonPreference person = PreferencePageRules::personForHit(hit);
        // The key has to be made before the person is moved into the row.
        std::string key = peopleHitKey(person);
        rows.push_back({std::move(key), {std::move(person), hit.preferredPosterPath(locale_).value_or("")}});
    }
    results_.setRows(std::move(rows));
}

bool PreferencePeopleSearch::showsNoMatches() const
{
    // Looks at the model's own results and not at the filtered rows: when there are hits but all
    // of them are already chosen, the list is empty and this is still false.
    return !model_->trimmedQuery().empty() && !*model_->isSearching && !model_->errorMessage->has_value() &&
           model_->results->empty();
}

void PreferencePeopleSearch::updateQuery(const QString& text)
{
    model_->updateQuery(text.toStdString());
}

void PreferencePeopleSearch::clearQuery()
{
    model_->clearQuery();
}

QVariantMap PreferencePeopleSearch::personFor(const QString& itemId) const
{
    const std::string key = itemId.toStdString();
    // Searches the rows as last set and not the model's results, so the answer is the person the
    // list offers under that key.
    for (const KeyedRow<PreferencePeopleHit>& row : results_.rows()) {
        if (row.id == key) {
            return preferencePersonRow(row.row.person);
        }
    }
    return {};
}

} // namespace Vantrel::Desktop
