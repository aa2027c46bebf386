#pragma once

#include "architecture/di/DependencyContext.h"
#include "architecture/presentation/Observable.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "desktop/bridge/IdListModel.h"
#include "desktop/bridge/ScreenList.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class RecommendationPeopleSearchViewModel;
}

namespace Vantrel::Desktop {

/// One offered hit of a people search: the person "Add person" stores and the hit's poster.
struct PreferencePeopleHit {
    RecommendationPersonPreference person;
    std::string posterPath;
    bool operator==(const PreferencePeopleHit&) const = default;
};

/// A person as the page's people rows show it: "name", "role" and "tmdbPersonID" (null when absent).
QVariantMap preferencePersonRow(const RecommendationPersonPreference& person);

/// The people search of one people box of the taste-profile page: 6 hits at most after a
/// pause of 0.25 s, made in the window's dependency values. `results` lists the hits that may
/// still be added beside the box's chosen people, keyed by the whole person they would add (id
/// and name: two hits without an id stay apart), with the roles "name" and "posterPath".
class PreferencePeopleSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the taste-profile page's adapter.")
    Q_PROPERTY(QString query READ query NOTIFY changed FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed FINAL)
    Q_PROPERTY(QVariant errorMessage READ errorMessage NOTIFY changed FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* results READ results CONSTANT FINAL)
    /// A search for a text that is not blank ended without hits or error.
    Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY changed FINAL)

public:
    static constexpr std::int64_t limit = 6;

    using ChosenPeople = std::function<std::vector<RecommendationPersonPreference>()>;

    PreferencePeopleSearch(const Architecture::DependencyContext& context, std::optional<std::string> locale,
                           bool isUITestModeEnabled, ChosenPeople chosen, QObject* parent = nullptr);
    ~PreferencePeopleSearch() override;

    QString query() const;
    bool isSearching() const;
    QVariant errorMessage() const;
    IdListModelBase* results() { return &results_; }
    bool showsNoMatches() const;

    /// The chosen people changed: the offered hits follow.
    void refresh();

    Q_INVOKABLE void updateQuery(const QString& text);
    Q_INVOKABLE void clearQuery();
    /// The person "Add person" stores for the offered hit `itemId` (name, id, empty role), as a
    /// people row; empty when no such hit is offered.
    Q_INVOKABLE QVariantMap personFor(const QString& itemId) const;

    Q_SIGNAL void changed();

private:
    std::shared_ptr<RecommendationPeopleSearchViewModel> model_;
    ChosenPeople chosen_;
    std::optional<std::string> locale_;
    IdListModel<KeyedRow<PreferencePeopleHit>> results_;
    std::vector<Architecture::Subscription> watches_;
};

} // namespace Vantrel::Desktop
