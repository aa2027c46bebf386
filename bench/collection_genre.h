#pragma once

// A genre of movies on the collection page of the library window over the loopback server, as
// the collection benchmarks drive it: each `open()` shows a genre of its own (its own page and
// model), its pages come from the server with or without poster addresses, scrolling the grid
// to its end asks for the next page as a user's scroll does, and a page can be held at the
// server until the benchmark lets it go.

#include "played_window_paging.h"
#include "desktop/bridge/IdListModel.h"

#include <QtCore/QPointer>
#include <QtQuick/QQuickItem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace BenchSupport {

class CollectionGenre {
public:
    /// Genres named `name` and a number; `poster(index)` is the poster address of title
    /// `index`, empty for none.
    CollectionGenre(Vantrel::EndToEndTesting::PlayedApplication& application, std::string name, int titleCount,
                    int pageSize, std::function<std::string(int)> poster = {})
        : application_(application), name_(std::move(name)), titleCount_(titleCount), pageSize_(pageSize),
          poster_(std::move(poster))
    {
    }

    int pageSize() const { return pageSize_; }
    QQuickItem* scroller() const { return scroller_; }
    Vantrel::EndToEndTesting::PlayedApplication& application() const { return application_; }

    int shownTitles() const
    {
        Vantrel::Desktop::IdListModelBase* titles =
            screen_ ? qvariant_cast<Vantrel::Desktop::IdListModelBase*>(screen_->property("titles")) : nullptr;
        return titles ? titles->rowCount() : -1;
    }
    bool loadingMore() const { return screen_ && screen_->property("isLoadingMore").toBool(); }
    bool waitForTitles(int count) const
    {
        return waitForCount([this] { return shownTitles(); }, count);
    }

    /// Scrolls the open page down a screen at a time, letting each screen's posters load,
    /// until every title is shown and the page is at its end; false after three minutes.
    bool browseToEnd()
    {
        QQuickItem& scroller = *scroller_;
        const auto atEnd = [&] {
            return scroller.property("contentY").toDouble() >= scroller.property("contentHeight").toDouble() - scroller.height() - 1;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!(shownTitles() == titleCount_ && !loadingMore() && atEnd())) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            const double end = std::max(0.0, scroller.property("contentHeight").toDouble() - scroller.height());
            scroller.setProperty("contentY", std::min(end, scroller.property("contentY").toDouble() + scroller.height()));
            QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(150));
        }
        return true;
    }

    /// Opens a new genre's page with its first page of posters.
    bool open()
    {
        const std::string genre = name_ + std::to_string(nextGenre_++);
        application_.server.onHandler("GET", "/api/movies/genre/" + genre,
                                      [held = held_, arrived = arrived_, titleCount = titleCount_, pageSize = pageSize_,
                                       poster = poster_](const Vantrel::Testing::RecordedRequest& request) {
                                          const auto [page, per] = Vantrel::EndToEndTesting::requestedPage(request, pageSize);
                                          if (page > 1) {
                                              *arrived = true;
                                              held->waitWhileHeld();
                                          }
                                          return titlesPage(page, per, titleCount, [&poster](int index) { return title(index, poster); });
                                      });
        const QString identifier = QStringLiteral("mac.movieCollection.genre.") + QString::fromStdString(genre).toLower();
        if (!application_.open(Vantrel::MacContentRoute::movieGenre(genre), identifier)) {
            return false;
        }
        QQuickItem* page = application_.item(identifier);
        scroller_ = qvariant_cast<QQuickItem*>(page->property("flickable"));
        screen_ = qvariant_cast<QObject*>(page->property("screen"));
        return scroller_ && screen_ && waitForTitles(pageSize_) && QuickTest::waitFor([this] { return !loadingMore(); });
    }

    /// Scrolls to the end (which asks for the next page) and waits for the page; the seconds
    /// from the scroll to its titles, or -1 when they never come.
    double scrollForNextPage()
    {
        const int expected = shownTitles() + pageSize_;
        // Drawn once outside the timing, so the page's height is known.
        application_.window()->grabWindow();
        const auto start = std::chrono::steady_clock::now();
        scrollToEnd();
        if (!waitForTitles(expected)) {
            return -1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QuickTest::waitFor([this] { return !loadingMore(); });
        return seconds;
    }

    /// Scrolls to the end, holds the page it asks for at the server until the rows that came
    /// into view are built and drawn, then lets the page go; the seconds from there until its
    /// titles are listed and the window has drawn the grid grown by them, or -1.
    double appendHeldPage()
    {
        const int expected = shownTitles() + pageSize_;
        application_.window()->grabWindow();
        *arrived_ = false;
        held_->hold();
        scrollToEnd();
        if (!QuickTest::waitFor([this] { return arrived_->load(); }, std::chrono::seconds(20))) {
            held_->release();
            return -1;
        }
        QuickTest::pumpEvents();
        application_.window()->grabWindow();
        const auto start = std::chrono::steady_clock::now();
        held_->release();
        if (!waitForTitles(expected)) {
            return -1;
        }
        application_.window()->grabWindow();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QuickTest::waitFor([this] { return !loadingMore(); });
        return seconds;
    }

    /// Pages through the whole genre.
    bool listAll()
    {
        while (shownTitles() < titleCount_) {
            if (scrollForNextPage() < 0) {
                return false;
            }
        }
        return true;
    }

    void scrollToEnd()
    {
        scroller_->setProperty("contentY",
                               std::max(0.0, scroller_->property("contentHeight").toDouble() - scroller_->height()));
    }

    /// Leaves the genre's page.
    void close()
    {
        application_.state().window()->submitAction({Vantrel::MacWindowAction::Back{}});
        QuickTest::pumpEvents();
    }

private:
    /// Title `index` of the genre as the server sends it.
    static std::string title(int index, const std::function<std::string(int)>& poster)
    {
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index);
        const std::string address = poster ? poster(index) : std::string();
        return std::string(R"({"id":")") + id + R"(","title":"Title )" + std::to_string(index + 1) +
               R"(","year":2020,"genres":[],"videos":[])" +
               (address.empty() ? std::string() : R"(,"images":{"primaryPosterPath":")" + address + R"("})") + "}";
    }

    Vantrel::EndToEndTesting::PlayedApplication& application_;
    std::string name_;
    int titleCount_;
    int pageSize_;
    std::function<std::string(int)> poster_;
    // While held, a later page's request marks `arrived_` and waits at the server.
    std::shared_ptr<Vantrel::EndToEndTesting::HeldReply> held_ = std::make_shared<Vantrel::EndToEndTesting::HeldReply>();
    std::shared_ptr<std::atomic<bool>> arrived_ = std::make_shared<std::atomic<bool>>(false);
    int nextGenre_ = 1;
    QPointer<QQuickItem> scroller_;
    QPointer<QObject> screen_;
};

} // namespace BenchSupport
