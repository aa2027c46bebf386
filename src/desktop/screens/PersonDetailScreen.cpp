/*
 * Presents one person to QML: a header map and two lists of credit cards, rebuilt whenever the
 * view model's person or credits change. Credits are grouped first, so that a card stands for a
 * group and carries one representative credit. Choosing a card sends that representative to the
 * model; the route the model answers with comes back through the navigation handler and leaves by
 * the callback given at construction.
 */
#include "desktop/screens/PersonDetailScreen.h"

#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/MacPersonInfoPresenter.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/components/DetailValues.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <chrono>
#include <utility>

namespace Vantrel::Desktop {

namespace {

std::vector<IdListModel<PersonCreditRow>::Role> personCreditRoles()
{
    using Row = PersonCreditRow;
    // The role lambdas capture this helper by copy, because they live on in the list model after
    // this function has returned.
    const auto text = [](const std::optional<std::string>& value) { return QVariant(toQt(value.value_or(std::string()))); };
    return {
        {"creditId", [](const Row& row) { return QVariant(toQt(row.card.creditID)); }},
        {"title", [](const Row& row) { return QVariant(toQt(row.card.title)); }},
        {"posterPath", [text](const Row& row) { return text(row.card.posterPath); }},
        {"rolesLine", [text](const Row& row) { return text(row.card.rolesLine); }},
        {"overview", [text](const Row& row) { return text(row.card.overview); }},
        {"releaseDate", [text](const Row& row) { return text(row.card.releaseDate); }},
        {"isAvailableInLibrary", [](const Row& row) { return QVariant(row.card.isAvailableInLibrary); }},
        {"selectable", [](const Row& row) { return QVariant(row.card.isSelectable); }},
    };
}

/// The user's locale as the presenters read it ("de_DE").
std::string personPageLocale()
{
    return QLocale().name().toStdString();
}

// The locale is read once per rebuild, so all cards of a list are formatted alike.
std::vector<PersonCreditRow> personCreditRows(const std::vector<PersonCreditReference>& credits)
{
    const std::string locale = personPageLocale();
    std::vector<PersonCreditRow> rows;
    for (MacPersonCreditGroup& group : MacPersonCreditGroup::grouped(credits)) {
        MacPersonCreditCard card = MacPersonCreditCard::make(group, locale);
        // The representative is taken while the group is still whole, because the next statement
        // moves the group's id out of it.
        PersonCreditReference representative = group.representative();
        rows.push_back(PersonCreditRow{std::move(group.id), std::move(representative), std::move(card)});
    }
    return rows;
}

} // namespace

PersonDetailScreen::PersonDetailScreen(std::shared_ptr<PersonDetailViewModel> model, ModelOwnership ownership,
                                       std::function<void(const MacContentRoute&)> onNavigate, Clock now, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), now_(std::move(now)),
      movies_(new IdListModel<PersonCreditRow>(personCreditRoles(), this)),
      shows_(new IdListModel<PersonCreditRow>(personCreditRoles(), this))
{
    // An empty std::function would throw when called, so the system clock takes its place before
    // `updatePerson` first asks for the time.
    if (!now_) {
        now_ = [] { return std::chrono::system_clock::now(); };
    }
    setWindowRefresh(PersonDetailAction::load());
    setPageRefresh(PersonDetailAction::load());
    PersonDetailViewModel* shown = this->model();
    // Without a model the page stays in its initial state: no person, an empty header and two
    // empty lists.
    if (!shown) {
        return;
    }
    // Without a callback no handler is set. Otherwise the model's detail route is wrapped into the
    // window's own route type before it is passed on.
    if (onNavigate) {
        setNavigationHandler(*this, [onNavigate = std::move(onNavigate)](const DetailNavigationRoute& route) {
            onNavigate(MacContentRoute::detail(route));
        });
    }
    watches_.add(shown->person.observe([this](const auto&) { updatePerson(); }));
    watches_.add(shown->movieCredits.observe([this](const auto&) { updateCredits(true); }));
    watches_.add(shown->showCredits.observe([this](const auto&) { updateCredits(false); }));
    // These calls fill the page from what the model already holds; a shared model may have loaded
    // before this adapter was made.
    updatePerson();
    updateCredits(true);
    updateCredits(false);
}

PersonDetailScreen::~PersonDetailScreen() = default;

QString PersonDetailScreen::pageTitle() const
{
    return hasPerson_ ? name_ : localizedText("People");
}

// Cards are found by group id and not by position, so a choice still hits the right title if the
// rows have moved in the meantime.
void PersonDetailScreen::openCredit(bool isMovie, const QString& groupID)
{
    const auto& rows = (isMovie ? movies_ : shows_)->rows();
    const std::string id = groupID.toStdString();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const PersonCreditRow& row) { return row.id == id; });
    if (found != rows.end() && found->card.isSelectable) {
        send(PersonDetailAction::creditSelected(found->representative));
    }
}

void PersonDetailScreen::updatePerson()
{
    const PersonDetailViewModel* shown = model();
    // The conditional yields a temporary in both cases, and binding it to a const reference keeps
    // it alive until the method ends.
    const std::optional<PersonDetail>& person = shown ? shown->person.get() : std::optional<PersonDetail>();
    hasPerson_ = person.has_value();
    name_ = person ? toQt(person->name) : QString();
    // Cleared first, so that losing the person leaves an empty header and not the previous
    // person's values.
    header_.clear();
    if (person) {
        const std::optional<int> age = DetailPresentationFormatter::personAge(*person, now_());
        QVariant ageText;
        // Tests whether an age is known, not whether it is above zero: an age of 0 still gets a
        // text, while an unknown one leaves the variant invalid.
        if (age) {
            // The placeholder is part of the lookup key, so the number goes in after localization.
            // With 56, the English text becomes "Age 56", its digits written by the user's locale.
            ageText = localizedText("Age %lld").replace(QStringLiteral("%lld"), QLocale().toString(*age));
        }
        header_ = {
            {QStringLiteral("name"), toQt(person->name)},
            {QStringLiteral("knownFor"), optionalText(person->knownForDepartment)},
            {QStringLiteral("age"), ageText},
            {QStringLiteral("biography"), optionalText(DetailPresentationFormatter::trimmedNonEmpty(person->biography))},
            {QStringLiteral("profilePath"), toQt(person->profilePath.value_or(std::string()))},
            {QStringLiteral("sections"), detailSectionsForQml(MacPersonInfoPresenter::sections(*person, personPageLocale()))},
        };
    }
    // Sent last, because `hasPerson`, `pageTitle` and `header` share this signal and must already
    // agree when QML reads them.
    Q_EMIT personChanged();
}

// The whole list is regrouped on each change and not just extended, since a later page of credits
// can belong to a title that already has a card.
void PersonDetailScreen::updateCredits(bool isMovie)
{
    const PersonDetailViewModel* shown = model();
    if (!shown) {
        return;
    }
    (isMovie ? movies_ : shows_)->setRows(personCreditRows(isMovie ? shown->movieCredits.get() : shown->showCredits.get()));
}

} // namespace Vantrel::Desktop
