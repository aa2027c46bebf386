#pragma once

// The share and download selection sheets of a title page (movie or show), over the screen
// model's two optional presentations. Included by the title pages' adapters only.

#include "client/presentation/detail/DownloadSelectionValues.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/components/ShareSheetActions.h"
#include "desktop/views/ModalHost.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Vantrel::Desktop {

/// What the download selection sheet page hands back: a submission or a cancel. Each
/// presentation takes the first answer only.
struct DownloadSheetAnswers {
    std::function<void(DownloadSelectionSubmission)> submit;
    std::function<void()> cancel;
};

/// The sheet page for a presentation; its answers go to the model.
using DownloadSheetPage = std::function<NavigationPage(const DownloadSelectionPresentation&, DownloadSheetAnswers)>;

inline const QUrl detailShareSheetURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacShareView.qml")};

/// The share sheet shows while the model holds a share intent; closing it any way clears the
/// intent once. The download sheet shows while the model holds a selection presentation; its
/// first answer (a submission or a cancel) goes to the model and a closing without an answer
/// reports the dismissal once. Without a sheet page, a presentation is dismissed at once, so
/// the page never waits on a sheet nobody sees. The page never writes either presentation.
///
/// `Model` has `shareIntent`, `clearShareIntent()`, `recordShareCompleted(intent, activity)` and
/// `downloadSelectionPresentation`; its actions have `downloadSelectionSubmitted(submission)`
/// and `downloadSelectionDismissed()`. Lives inside its adapter, which owns both hosts.
template <class Model>
class DetailPageSheets {
public:
    using Action = typename Model::Action;

    DetailPageSheets(ScreenAdapter<Model>& adapter, DownloadSheetPage downloadSheet)
        : adapter_(adapter), downloadSheetPage_(std::move(downloadSheet)), shareSheet_(new ModalHost(&adapter)),
          downloadSheet_(new ModalHost(&adapter))
    {
    }
    DetailPageSheets(const DetailPageSheets&) = delete;
    DetailPageSheets& operator=(const DetailPageSheets&) = delete;

    ModalHost* shareSheet() const noexcept { return shareSheet_; }
    ModalHost* downloadSheet() const noexcept { return downloadSheet_; }

    /// Follows the model's presentations from now on, through `watches`.
    template <class Watches>
    void follow(Watches& watches)
    {
        Model* shown = adapter_.model();
        if (!shown) {
            return;
        }
        const std::weak_ptr<Model> weak = adapter_.weakModel();
        // A closing the page did not ask for is reported as a dismissal.
        shareSheet_->configure(false, [] {}, [weak] {
            if (const auto target = weak.lock(); target && target->shareIntent.get()) {
                target->clearShareIntent();
            }
        });
        downloadSheet_->configure(false, [] {}, [this, weak] {
            const auto target = weak.lock();
            if (target && target->downloadSelectionPresentation.get() && !downloadAnswered_ && !adapter_.isRetired()) {
                downloadAnswered_ = true;
                adapter_.send(Action::downloadSelectionDismissed());
            }
        });
        watches.add(shown->shareIntent.observe([this](const auto&) { followShareIntent(); }));
        watches.add(shown->downloadSelectionPresentation.observe([this](const auto&) { followDownloadPresentation(); }));
        followShareIntent();
        followDownloadPresentation();
    }

private:
    void followShareIntent()
    {
        const Model* shown = adapter_.model();
        const auto intent = shown ? shown->shareIntent.get() : std::nullopt;
        if (!intent) {
            shareSheet_->show(NavigationPage());
            return;
        }
        const std::weak_ptr<Model> weak = adapter_.weakModel();
        auto actions = std::make_unique<ShareSheetActions>(
            [weak] {
                if (const auto target = weak.lock()) {
                    target->clearShareIntent();
                }
            },
            [weak, shared = *intent](const QString& activity) {
                if (const auto target = weak.lock()) {
                    target->recordShareCompleted(shared, activity.toStdString());
                }
            });
        shareSheet_->show(NavigationPage(detailShareSheetURL,
                                         {{QStringLiteral("title"), toQt(intent->title)},
                                          {QStringLiteral("message"), toQt(intent->message)},
                                          {QStringLiteral("url"), intent->url ? toQt(intent->url->absoluteString()) : QString()}},
                                         std::move(actions)));
    }

    void followDownloadPresentation()
    {
        const Model* shown = adapter_.model();
        const std::optional<DownloadSelectionPresentation> presentation =
            shown ? shown->downloadSelectionPresentation.get() : std::nullopt;
        ++*presentationTicket_;
        downloadAnswered_ = false;
        if (!presentation) {
            downloadSheet_->show(NavigationPage());
            return;
        }
        if (!downloadSheetPage_) {
            downloadAnswered_ = true;
            adapter_.send(Action::downloadSelectionDismissed());
            return;
        }
        // Only the first answer to this presentation counts.
        const auto answer = [this, ticket = presentationTicket_, current = *presentationTicket_](Action action) {
            if (*ticket != current || downloadAnswered_ || adapter_.isRetired()) {
                return;
            }
            downloadAnswered_ = true;
            adapter_.send(std::move(action));
        };
        DownloadSheetAnswers answers{
            [answer](DownloadSelectionSubmission submission) {
                answer(Action::downloadSelectionSubmitted(std::move(submission)));
            },
            [answer] { answer(Action::downloadSelectionDismissed()); }};
        downloadSheet_->show(downloadSheetPage_(*presentation, std::move(answers)));
    }

    ScreenAdapter<Model>& adapter_;
    DownloadSheetPage downloadSheetPage_;
    ModalHost* shareSheet_;
    ModalHost* downloadSheet_;
    /// Raised for each download presentation; an answer counts only for the one it was given for.
    std::shared_ptr<std::uint64_t> presentationTicket_ = std::make_shared<std::uint64_t>(0);
    bool downloadAnswered_ = false;
};

} // namespace Vantrel::Desktop
