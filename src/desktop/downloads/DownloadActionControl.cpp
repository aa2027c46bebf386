/*
 * Adapts the download button's presentation rules to QML. Each input setter stores its value and
 * recomputes the whole presentation, which is then copied into members that QML can read. The
 * download record travels as a small map: one function here writes it from a real record, another
 * rebuilds a partial record from it, and both must use the same keys.
 */
#include "desktop/downloads/DownloadActionControl.h"

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/downloads/DownloadActionPresentation.h"
#include "desktop/bridge/QtValues.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel::Desktop {

namespace {

// These names are what QML gets to see of the activation, so renaming one changes the interface to
// the views. A value outside the enumerators also ends up as "none".
QString downloadActivationName(DownloadActionPresentation::Activation activation)
{
    using Activation = DownloadActionPresentation::Activation;
    switch (activation) {
    case Activation::request: return QStringLiteral("request");
    case Activation::manage: return QStringLiteral("manage");
    case Activation::playOffline: return QStringLiteral("playOffline");
    case Activation::none: break;
    }
    return QStringLiteral("none");
}

/// The record the control reads: only its stage, progress and last error matter.
std::optional<MediaDownload> controlRecord(const QVariantMap& values, std::optional<MediaDownloadState> state)
{
    // An empty map stands for no record at all, which differs from a record whose three values are
    // all absent.
    if (values.isEmpty()) {
        return std::nullopt;
    }
    const QVariant stage = values.value(QStringLiteral("stage"));
    const QVariant progress = values.value(QStringLiteral("progress"));
    const QVariant error = values.value(QStringLiteral("lastErrorMessage"));
    std::optional<double> fraction;
    if (progress.isValid() && !progress.isNull()) {
        // A failed conversion yields 0, so the flag is needed to tell a real 0 from text: "abc"
        // leaves the fraction absent, while 0 is kept as progress.
        bool isNumber = false;
        const double value = progress.toDouble(&isNumber);
        if (isNumber) {
            fraction = value;
        }
    }
    // The constructor takes its arguments by position, so the order matters; the nil identifier,
    // empty texts and default date only fill places. A missing state becomes notDownloaded in the
    // record, while update() still passes the missing state on as an input.
    return MediaDownload(std::string(), std::nullopt, std::nullopt, MediaDownloadAsset::movie(boost::uuids::uuid{}),
                         state.value_or(MediaDownloadState::notDownloaded), std::nullopt, std::nullopt,
                         stage.isNull() ? std::nullopt : downloadCase<DownloadJobStage>(stage.toString().toStdString()),
                         std::nullopt, fraction, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt,
                         error.isNull() || !error.isValid() ? std::nullopt : std::optional<std::string>(error.toString().toStdString()),
                         MediaDownload::Date());
}

} // namespace

QVariantMap downloadControlRecord(const MediaDownload* record)
{
    // Null gives the empty map that controlRecord() reads as no record. A real record gives all
    // three keys, with invalid variants for absent values, so its map is never empty.
    if (!record) {
        return {};
    }
    return {
        {QStringLiteral("stage"), record->stage ? QVariant(toQt(rawValue(*record->stage))) : QVariant()},
        {QStringLiteral("progress"), record->progress ? QVariant(*record->progress) : QVariant()},
        {QStringLiteral("lastErrorMessage"), record->lastErrorMessage ? QVariant(toQt(*record->lastErrorMessage)) : QVariant()},
    };
}

// Computes once from the default inputs, so the presentation is filled before any setter runs.
DownloadActionControl::DownloadActionControl(QObject* parent) : QObject(parent) { update(); }

// Shared by all setters. Setting an equal value does nothing, which also stops a binding that
// writes the same value back from looping.
template <class T>
void DownloadActionControl::setInput(T& stored, const T& value)
{
    if (stored == value) {
        return;
    }
    stored = value;
    // Sent before the recalculation, so a handler of this signal still reads the old presentation;
    // the new one is announced by presentationChanged.
    Q_EMIT inputsChanged();
    update();
}

void DownloadActionControl::setDownloadState(const QString& value) { setInput(downloadState_, value); }
void DownloadActionControl::setDownload(const QVariantMap& value) { setInput(download_, value); }
void DownloadActionControl::setIsBusy(bool value) { setInput(isBusy_, value); }
void DownloadActionControl::setIsSeason(bool value) { setInput(isSeason_, value); }
void DownloadActionControl::setCanPlayOffline(bool value) { setInput(canPlayOffline_, value); }
void DownloadActionControl::setHasPlayOfflineHandler(bool value) { setInput(hasPlayOfflineHandler_, value); }

void DownloadActionControl::update()
{
    const std::optional<MediaDownloadState> state = downloadCase<MediaDownloadState>(downloadState_.toStdString());
    const std::optional<MediaDownload> record = controlRecord(download_, state);
    DownloadActionPresentation::Inputs inputs;
    inputs.state = state;
    // Points into the local record above, which therefore has to be declared before the
    // presentation and outlive its construction.
    inputs.download = record ? &*record : nullptr;
    inputs.isBusy = isBusy_;
    inputs.isSeason = isSeason_;
    inputs.canPlayOffline = canPlayOffline_;
    inputs.hasPlayOfflineHandler = hasPlayOfflineHandler_;
    const DownloadActionPresentation shown(inputs);
    title_ = toQt(shown.title);
    symbol_ = toQt(shown.symbol);
    primaryEnabled_ = shown.isEnabled;
    activation_ = downloadActivationName(shown.activation);
    showsProgress_ = shown.showsProgress;
    // An absent value becomes an invalid variant, which QML sees as undefined, so a progress of 0
    // stays distinct from none.
    progress_ = shown.progress ? QVariant(*shown.progress) : QVariant();
    showsManage_ = shown.showsManage;
    statusLine_ = shown.statusLine ? QVariant(toQt(*shown.statusLine)) : QVariant();
    failureText_ = shown.failureText ? QVariant(toQt(*shown.failureText)) : QVariant();
    // Sent after every member is set, so a handler never reads a mix of old and new values. It is
    // sent even when the results are the same as before.
    Q_EMIT presentationChanged();
}

} // namespace Vantrel::Desktop
