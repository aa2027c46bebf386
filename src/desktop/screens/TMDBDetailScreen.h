#pragma once

#include "client/presentation/detail/TMDBDetailViewModel.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "desktop/screens/DetailCastRail.h"
#include "desktop/screens/MovieDetailScreen.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {

class TrailerRailModel;

/// The adapter of a movie-database movie's or show's page over the window's
/// `TMDBMovieDetailViewModel` or `TMDBShowDetailViewModel`: the detail as the page shows it,
/// the "Request Status" box, the cast and trailer rails, and the page's two ways out: routes
/// the model emits (a person, the library's copy once available) and trailers to play (with an
/// empty up-next list).
///
/// Both kinds share this one type; its screen model's own adapter (`adapter`, the page base's
/// lifecycle, refresh and navigation binding) is a child of it.
class TMDBDetailScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    Q_PROPERTY(Vantrel::Desktop::AdapterBase* adapter READ adapter CONSTANT FINAL)
    /// "mac.tmdb.movie" or "mac.tmdb.show".
    Q_PROPERTY(QString identifier READ identifier CONSTANT FINAL)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged FINAL)
    /// The title, else the localized "Movie" or "Show".
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY detailChanged FINAL)
    /// {title, backdropPath, tagline (as stored, empty for none), logoPath (null for none),
    /// overview (null for none; an empty one is a text), chips, sections}; empty without a detail.
    Q_PROPERTY(QVariantMap content READ content NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged FINAL)
    /// Null for none.
    Q_PROPERTY(QVariant errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    /// {statusLine, primaryTitle, primarySymbol, isPrimaryEnabled, isBusy, removeTitle (null:
    /// no remove button), isRemoving, error (null: no error line)}.
    Q_PROPERTY(QVariantMap requestBox READ requestBox NOTIFY stateChanged FINAL)
    /// The cast rail's rows, as on the library movie page.
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* cast READ cast CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerRailModel* trailers READ trailers CONSTANT FINAL)

public:
    struct Inputs {
        std::function<void(const MacContentRoute&)> onNavigate;
        MovieDetailScreen::PlayHandler onPlay;
    };

    TMDBDetailScreen(std::shared_ptr<TMDBMovieDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                     QObject* parent = nullptr);
    TMDBDetailScreen(std::shared_ptr<TMDBShowDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                     QObject* parent = nullptr);
    ~TMDBDetailScreen() override;

    AdapterBase* adapter() const noexcept { return adapter_; }
    QString identifier() const;
    bool hasDetail() const noexcept { return hasDetail_; }
    QString pageTitle() const;
    const QVariantMap& content() const noexcept { return content_; }
    bool isLoading() const noexcept { return isLoading_; }
    const QVariant& errorMessage() const noexcept { return errorMessage_; }
    const QVariantMap& requestBox() const noexcept { return requestBox_; }
    IdListModelBase* cast() const noexcept { return cast_; }
    TrailerRailModel* trailers() const noexcept { return trailers_; }

    /// The status block's Retry.
    Q_INVOKABLE void retry();
    /// The hero and the primary button: request the title, or open the library's copy.
    Q_INVOKABLE void primaryRequest();
    /// The remove button: withdraws the user's request at once.
    Q_INVOKABLE void removeRequest();
    /// A cast card: the person's page through the model; nothing for a card without an id.
    Q_INVOKABLE void openPerson(qint64 personID);

    Q_SIGNAL void detailChanged();
    Q_SIGNAL void stateChanged();

private:
    template <class Kind>
    void bind(std::shared_ptr<TMDBDetailViewModel<Kind>> model, ModelOwnership ownership);

    Inputs inputs_;
    bool isShow_ = false;
    AdapterBase* adapter_ = nullptr;
    IdListModel<DetailCastRow>* cast_;
    TrailerRailModel* trailers_;
    std::function<void(TMDBDetailAction)> send_;
    bool hasDetail_ = false;
    QString title_;
    QVariantMap content_;
    bool isLoading_ = false;
    QVariant errorMessage_;
    QVariantMap requestBox_;
    std::unique_ptr<ScreenWatches> watchesOwner_;
};

} // namespace Vantrel::Desktop
