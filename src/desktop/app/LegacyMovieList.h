#pragma once

#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/views/ModalHost.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Vantrel::Desktop {

/// The plain movie list of a signed-in window whose application has no composition of
/// services: the window model's `movies` (rows of movies without an identifier are hidden),
/// its selection, loading flag and load issue, and the movie sheet of its `modal` coordinator.
/// The window keeps the model (`ModelOwnership::shared`).
class LegacyMovieList : public VANTREL_SCREEN_ADAPTER(MacWindowModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its window.")
    /// Roles: `itemId`, `title` ("Untitled Movie" without one), `year` (digits without grouping,
    /// empty without one), `listed` (the movie has an identifier).
    VANTREL_LIST(movies, movies, &MovieListItem::id, rowRoles())
    VANTREL_FIELD(bool, loading, isLoading)
    VANTREL_PROJECTED_FIELD(QString, errorMessage, error, issueText)
    VANTREL_PROJECTED_FIELD(bool, empty, movies, isEmpty)
    /// The selected movie's identifier (lower-case), or empty.
    VANTREL_PROJECTED_FIELD(QString, selectedID, selectedMovieID, uuidText)
    Q_PROPERTY(Vantrel::Desktop::ModalHost* sheet READ sheet CONSTANT FINAL)
    VANTREL_ACTION(refresh, MacWindowAction{MacWindowAction::Refresh{}})
    VANTREL_ACTION1(selectMovie, selectAction, boost::uuids::uuid)
    VANTREL_ACTION(clearSelection, MacWindowAction{MacWindowAction::ClearSelection{}})
    VANTREL_ACTION(showDetails, MacWindowAction{MacWindowAction::ShowDetails{}})
    VANTREL_ACTION(dismissDetails, MacWindowAction{MacWindowAction::DismissDetails{}})

public:
    explicit LegacyMovieList(std::shared_ptr<MacWindowModel> window, QObject* parent = nullptr);
    ~LegacyMovieList() override;

    ModalHost* sheet() const { return sheet_; }
    /// The listed movie `id` as a map of its plain detail's lines (`id`, `title`, `year` (empty
    /// for none), `tagline` and `genres` (null for none), `overview`), or an empty map.
    Q_INVOKABLE QVariantMap movie(const QString& id) const;

    static std::vector<ListRole<MovieListItem>> rowRoles();
    static QString title(const MovieListItem& movie);
    static QString year(const MovieListItem& movie);

private:
    static QString issueText(const std::optional<MacApplicationIssue>& issue);
    static bool isEmpty(const std::vector<MovieListItem>& movies) { return movies.empty(); }
    static QString uuidText(const std::optional<boost::uuids::uuid>& id);
    static MacWindowAction selectAction(boost::uuids::uuid id) { return MacWindowAction{MacWindowAction::SelectMovie{id}}; }

    std::weak_ptr<MacWindowModel> window_;
    ModalHost* sheet_;
    Architecture::Subscription sheetBinding_;
};

} // namespace Vantrel::Desktop
