#pragma once

// The bridge first: moc cannot read <concepts> when the model's header brings it in first.
#include "desktop/bridge/ScreenAdapter.h"
#include "client/presentation/downloads/DownloadSelectionViewModel.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// The download selection sheet's adapter over its own `DownloadSelectionViewModel`: the
/// offered options with their detail texts, the model's choice, the counts and size lines, and
/// the sheet's one answer. Clicks send the model's actions (never a value: the model decides
/// the new state). `submit` hands the asset and the model's selection on while a download can
/// start; the sheet answers once, so a second Start or Return (before the presenter closed it)
/// creates no second job.
class DownloadSelectionScreen : public VANTREL_SCREEN_ADAPTER(DownloadSelectionViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the presenting page.")
    VANTREL_FIELD(QString, selectedVideoOptionID, selectedVideoOptionID)
    VANTREL_PROJECTED_FIELD(QStringList, selectedAudioOptionIDs, selectedAudioOptionIDs, selectionIDList)
    VANTREL_PROJECTED_FIELD(QStringList, selectedSubtitleOptionIDs, selectedSubtitleOptionIDs, selectionIDList)
    VANTREL_ACTION1(selectVideo, DownloadSelectionAction::selectVideo, std::string)
    VANTREL_ACTION1(toggleAudio, DownloadSelectionAction::toggleAudio, std::string)
    VANTREL_ACTION1(toggleSubtitle, DownloadSelectionAction::toggleSubtitle, std::string)
    /// The model's title (server text).
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    /// Each as {id, label, detail, sizeText (null without an estimate)}.
    Q_PROPERTY(QVariantList videoOptions READ videoOptions CONSTANT FINAL)
    /// Each as {id, label, detail}.
    Q_PROPERTY(QVariantList audioOptions READ audioOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList subtitleOptions READ subtitleOptions CONSTANT FINAL)
    Q_PROPERTY(bool canStartDownload READ canStartDownload NOTIFY selectionChanged FINAL)
    /// Null for none.
    Q_PROPERTY(QVariant validationMessage READ validationMessage NOTIFY selectionChanged FINAL)
    /// "Audio: %d · Subtitles: %d".
    Q_PROPERTY(QString countsText READ countsText NOTIFY selectionChanged FINAL)
    /// "Estimated video size: %@", null for none.
    Q_PROPERTY(QVariant sizeText READ sizeText NOTIFY selectionChanged FINAL)
    /// The sheet has answered (a submission or a cancel).
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged FINAL)

public:
    struct Answers {
        std::function<void(DownloadSelectionSubmission)> submit;
        std::function<void()> cancel;
    };

    static QStringList selectionIDList(const std::set<std::string>& ids);

    DownloadSelectionScreen(std::shared_ptr<DownloadSelectionViewModel> model, MediaDownloadAsset asset, Answers answers,
                            QObject* parent = nullptr);
    ~DownloadSelectionScreen() override;

    QString title() const;
    const QVariantList& videoOptions() const noexcept { return videoOptions_; }
    const QVariantList& audioOptions() const noexcept { return audioOptions_; }
    const QVariantList& subtitleOptions() const noexcept { return subtitleOptions_; }
    bool canStartDownload() const;
    QVariant validationMessage() const;
    QString countsText() const;
    QVariant sizeText() const;
    bool answered() const noexcept { return answered_; }

    /// Start Download and Return: the submission, once, while a download can start.
    Q_INVOKABLE bool submit();
    /// Cancel and Escape.
    Q_INVOKABLE void cancel();

    Q_SIGNAL void selectionChanged();
    Q_SIGNAL void answeredChanged();

private:
    MediaDownloadAsset asset_;
    Answers answers_;
    QVariantList videoOptions_;
    QVariantList audioOptions_;
    QVariantList subtitleOptions_;
    bool answered_ = false;
    std::vector<Architecture::Subscription> watches_;
};

} // namespace Vantrel::Desktop
