#pragma once

// The playback window over a fake coordinator that plays an episode, presented and exposed: what
// the tests that draw a real player's picture into the window start from, and those that begin
// new sessions in the window as the coordinator does.

#include "FakePlaybackSource.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "support/quick/QuickHarness.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <memory>
#include <string>

namespace Vantrel::Desktop::Testing {

struct PresentedPlaybackWindow {
    explicit PresentedPlaybackWindow(const std::string& title) : source(playing(title)), controller(engine, source)
    {
        window = controller.window();
        controller.present();
        exposed = window && QuickTest::waitFor([this] { return window->isExposed(); });
    }
    ~PresentedPlaybackWindow()
    {
        source->playerValue.set(nullptr);
        controller.closeWithoutStoppingPlayback();
        QuickTest::pumpEvents();
    }
    PresentedPlaybackWindow(const PresentedPlaybackWindow&) = delete;
    PresentedPlaybackWindow& operator=(const PresentedPlaybackWindow&) = delete;

    /// A new session in the window, in the coordinator's order: the old player goes, the request
    /// `title` is presented while it prepares, then its own player plays it.
    std::shared_ptr<FakePlayer> begin(const std::string& title)
    {
        using Kind = MacPlaybackWindowSource::State::Kind;
        source->playerValue.set(nullptr);
        source->requestValue.set(FakePlaybackSource::episode(title));
        source->stateValue.set(MacPlaybackWindowSource::State::of(Kind::preparing));
        controller.present();
        auto player = std::make_shared<FakePlayer>();
        source->playerValue.set(player);
        source->stateValue.set(MacPlaybackWindowSource::State::of(Kind::playing));
        return player;
    }

    static std::shared_ptr<FakePlaybackSource> playing(const std::string& title)
    {
        auto made = std::make_shared<FakePlaybackSource>();
        made->requestValue.set(FakePlaybackSource::episode(title));
        made->stateValue.set(MacPlaybackWindowSource::State::of(MacPlaybackWindowSource::State::Kind::playing));
        return made;
    }

    QQmlEngine engine;
    std::shared_ptr<FakePlaybackSource> source;
    MacPlaybackWindowController controller;
    QQuickWindow* window = nullptr;
    /// The window was shown on the display.
    bool exposed = false;
};

} // namespace Vantrel::Desktop::Testing
