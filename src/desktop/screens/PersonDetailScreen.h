#pragma once

#include "client/presentation/detail/MacPersonCreditGroup.h"
#include "client/presentation/detail/PersonDetailViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Desktop {

/// One card of a person's "Movies" or "Shows": the credits of one title, keyed by the group's id.
struct PersonCreditRow {
    std::string id;
    PersonCreditReference representative;
    MacPersonCreditCard card;
    friend bool operator==(const PersonCreditRow&, const PersonCreditRow&) = default;
};

/// The adapter of a person's page over the window's `PersonDetailViewModel`: the header, the
/// paged "Movies" and "Shows" (one card per title, `MacPersonCreditGroup`), and the page's way
/// out: the routes the model emits for a chosen credit. A new page of credits that brings only
/// new titles reaches the lists as one insertion at their end.
class PersonDetailScreen : public VANTREL_SCREEN_ADAPTER(PersonDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_FIELD(bool, isLoadingMovieCredits, isLoadingMovieCredits)
    VANTREL_FIELD(bool, isLoadingShowCredits, isLoadingShowCredits)
    VANTREL_FIELD(bool, canLoadMoreMovieCredits, canLoadMoreMovieCredits)
    VANTREL_FIELD(bool, canLoadMoreShowCredits, canLoadMoreShowCredits)
    VANTREL_ACTION(retry, PersonDetailAction::load())
    VANTREL_ACTION(loadMoreMovies, PersonDetailAction::loadNextMovieCredits())
    VANTREL_ACTION(loadMoreShows, PersonDetailAction::loadNextShowCredits())
    Q_PROPERTY(bool hasPerson READ hasPerson NOTIFY personChanged FINAL)
    /// The person's name, else the localized "People".
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY personChanged FINAL)
    /// {name, knownFor (as stored; null for none), age ("Age 56" in the locale; null when it
    /// cannot be worked out), biography (trimmed; null when blank), profilePath (empty for none),
    /// sections (the "Person Info" sections)}; empty without a person.
    Q_PROPERTY(QVariantMap header READ header NOTIFY personChanged FINAL)
    /// Roles: `itemId` (the group's id), `creditId`, `title`, `posterPath`, `rolesLine`,
    /// `overview`, `releaseDate` (each empty for none), `isAvailableInLibrary`, `selectable`.
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* movies READ movies CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* shows READ shows CONSTANT FINAL)

public:
    using Clock = std::function<Architecture::Date()>;

    /// `now` gives the day the age is counted to (the system clock when empty).
    PersonDetailScreen(std::shared_ptr<PersonDetailViewModel> model, ModelOwnership ownership,
                       std::function<void(const MacContentRoute&)> onNavigate, Clock now = {}, QObject* parent = nullptr);
    ~PersonDetailScreen() override;

    bool hasPerson() const noexcept { return hasPerson_; }
    QString pageTitle() const;
    const QVariantMap& header() const noexcept { return header_; }
    IdListModelBase* movies() const noexcept { return movies_; }
    IdListModelBase* shows() const noexcept { return shows_; }

    /// A card: the route of its title through the model; nothing for a disabled or unknown card.
    Q_INVOKABLE void openCredit(bool isMovie, const QString& groupID);

    Q_SIGNAL void personChanged();

private:
    void updatePerson();
    void updateCredits(bool isMovie);

    Clock now_;
    IdListModel<PersonCreditRow>* movies_;
    IdListModel<PersonCreditRow>* shows_;
    bool hasPerson_ = false;
    QString name_;
    QVariantMap header_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
