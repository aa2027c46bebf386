/*
 * Supplies a movie list with its row values and, through a modal host bound to the window's modal
 * route, opens a sheet for one movie. The sheet is given the movie's id as text and this object,
 * whose movie() turns such an id into the lines to display. That lookup locks the window and
 * searches its current list on each call, so a vanished window or movie gives an empty map.
 */
#include "desktop/app/LegacyMovieList.h"

#include "client/config/DeviceLocale.h"
#include "client/presentation/detail/MovieDetailPageRules.h"
#include "desktop/bridge/LocalizedText.h"
#include "client/text/NumberText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/ModalHostBinding.h"

namespace Vantrel::Desktop {

namespace {

const QUrl sheetPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/LegacyMovieSheet.qml")};

std::string legacyListText(std::string_view key)
{
    return localizedText(std::string(key)).toStdString();
}

// A missing line becomes an invalid QVariant, which the page can tell apart from an empty text.
QVariant legacyOptionalLine(const std::optional<std::string>& line)
{
    return line ? QVariant(toQt(*line)) : QVariant();
}

} // namespace

LegacyMovieList::LegacyMovieList(std::shared_ptr<MacWindowModel> window, QObject* parent)
    : ScreenAdapter(window, ModelOwnership::shared, parent), window_(window), sheet_(new ModalHost(this))
{
    // Without a window there is no modal route to bind, so the host exists but never gets a sheet
    // from here.
    if (!window) {
        return;
    }
    sheetBinding_ = bindModalHost<MacWindowRoute>(*sheet_, window->modal(), Architecture::ModalContainer(),
                                                  [this](const MacWindowRoute& route) {
                                                      // The cast to QObject* stores the base pointer type,
                                                      // which QML accepts as an object.
                                                      return NavigationPage(sheetPageURL, {{QStringLiteral("movieID"), toQt(route.movie)},
                                                                                           {QStringLiteral("list"), QVariant::fromValue<QObject*>(this)}});
                                                  });
}

LegacyMovieList::~LegacyMovieList()
{
    // The binding's page builder captures this, so the binding is dropped while the object is
    // still whole.
    sheetBinding_ = {};
}

std::vector<ListRole<MovieListItem>> LegacyMovieList::rowRoles()
{
    // A movie without an id still gets a row, with "listed" false; movie() can't find it.
    return {
        {"title", [](const MovieListItem& movie) { return QVariant(title(movie)); }},
        {"year", [](const MovieListItem& movie) { return QVariant(year(movie)); }},
        {"listed", [](const MovieListItem& movie) { return QVariant(movie.id.has_value()); }},
    };
}

QString LegacyMovieList::title(const MovieListItem& movie)
{
    // Only an absent title gets the fallback; an empty one is shown as it is.
    return movie.title ? toQt(*movie.title) : QStringLiteral("Untitled Movie");
}

QString LegacyMovieList::year(const MovieListItem& movie)
{
    // Grouping would turn 1999 into "1,999" in some locales.
    return movie.year ? toQt(NumberText::integerWithoutGrouping(*movie.year, deviceLocaleIdentifier())) : QString();
}

QString LegacyMovieList::issueText(const std::optional<MacApplicationIssue>& issue)
{
    return issue ? toQt(message(*issue)) : QString();
}

QString LegacyMovieList::uuidText(const std::optional<boost::uuids::uuid>& id)
{
    return id ? toQt(*id) : QString();
}

QVariantMap LegacyMovieList::movie(const QString& id) const
{
    const std::shared_ptr<MacWindowModel> window = window_.lock();
    if (!window) {
        return {};
    }
    for (const MovieListItem& movie : window->movies().get()) {
        // Ids are compared as text, so the caller must pass the exact form toQt gives, as uuidText
        // does.
        if (movie.id && toQt(*movie.id) == id) {
            // legacyListText is passed as the function that translates text keys, which keeps the
            // shared rules free of Qt strings.
            const MovieDetailPageRules::SimpleDetailLines lines =
                MovieDetailPageRules::simpleDetailLines(movie, deviceLocaleIdentifier(), &legacyListText);
            return {{QStringLiteral("id"), id},
                    {QStringLiteral("title"), toQt(lines.title)},
                    {QStringLiteral("year"), toQt(lines.year)},
                    {QStringLiteral("tagline"), legacyOptionalLine(lines.tagline)},
                    {QStringLiteral("overview"), toQt(lines.overview)},
                    {QStringLiteral("genres"), legacyOptionalLine(lines.genres)}};
        }
    }
    return {};
}

} // namespace Vantrel::Desktop
