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
class PreferenceExampleEditorState;
class SearchViewModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// One shown row of an example box or of its library hits: the type ("movie" or "show"), the
/// identifier text, the title and the movie-database poster path ("" when none).
struct PreferenceExampleRow {
    std::string type;
    std::string id;
    std::string title;
    std::string posterPath;
    bool operator==(const PreferenceExampleRow&) const = default;
};

/// The key of an example's row: its type and identifier text ("movie:<UUID>").
std::string preferenceExampleKey(const RecommendationExampleReference& reference);

/// One example box of the taste-profile page: its library search (6 titles, catalog mode, a
/// pause of 0.8 s, at least 2 characters) and its `PreferenceExampleEditorState`, both made in
/// the window's dependency values. `examples` are the box's chosen examples keyed by reference,
/// with their known titles and posters; `hits` the search's titles not chosen yet, keyed by hit
/// id. Both lists have the roles "type", "identifier", "title" and "posterPath".
class PreferenceExampleBox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the taste-profile page's adapter.")
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* examples READ examples CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* hits READ hits CONSTANT FINAL)
    Q_PROPERTY(QString query READ query NOTIFY changed FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed FINAL)
    Q_PROPERTY(QVariant errorMessage READ errorMessage NOTIFY changed FINAL)
    /// "No matching titles" shows.
    Q_PROPERTY(bool showsEmptySearch READ showsEmptySearch NOTIFY changed FINAL)
    /// The identifier field's text as last handed over; emptied when an identifier was added.
    Q_PROPERTY(QString rawID READ rawID NOTIFY changed FINAL)
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY changed FINAL)

public:
    using Reference = RecommendationExampleReference;
    using ChosenExamples = std::function<std::vector<Reference>()>;
    using AddHandler = std::function<void(const Reference&)>;

    static constexpr std::int64_t limit = 6;

    PreferenceExampleBox(const Architecture::DependencyContext& context, std::optional<std::string> locale,
                         ChosenExamples chosen, AddHandler add, QObject* parent = nullptr);
    ~PreferenceExampleBox() override;

    IdListModelBase* examples() { return &examples_; }
    IdListModelBase* hits() { return &hits_; }
    QString query() const;
    bool isSearching() const;
    QVariant errorMessage() const;
    bool showsEmptySearch() const;
    QString rawID() const;
    QString validationMessage() const;

    /// The chosen examples changed: both lists follow.
    void refresh();

    Q_INVOKABLE void updateQuery(const QString& text);
    /// Adds the offered hit `itemId`, remembering its title and poster, and clears the search.
    Q_INVOKABLE void addHit(const QString& itemId);
    /// Adds `text` as an example of `type`, or sets "Enter a valid UUID.".
    Q_INVOKABLE void addIdentifier(const QString& type, const QString& text);
    /// A row of `examples` came on screen or went: its title is fetched while it shows.
    Q_INVOKABLE void rowAppeared(const QString& itemId);
    Q_INVOKABLE void rowDisappeared(const QString& itemId);

    Q_SIGNAL void changed();

private:
    std::shared_ptr<SearchViewModel> search_;
    std::shared_ptr<PreferenceExampleEditorState> state_;
    ChosenExamples chosen_;
    AddHandler add_;
    std::optional<std::string> locale_;
    IdListModel<KeyedRow<PreferenceExampleRow>> examples_;
    IdListModel<KeyedRow<PreferenceExampleRow>> hits_;
    std::vector<Architecture::Subscription> watches_;
};

} // namespace Vantrel::Desktop
