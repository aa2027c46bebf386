#include "client/playback/MacPreparedPlayback.h"

#include "architecture/runtime/Executor.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/session/HostConfigurationStore.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"

#include <algorithm>
#include <utility>

namespace Vantrel {

namespace {

/// Withdraws the authorizations, then runs the clean-up.
void withdraw(const std::vector<StreamingAuthorizationContext>& contexts, const std::function<void()>& retirement)
{
    if (!contexts.empty()) {
        StreamingAuthorizationURLProtocol::clear(contexts);
    }
    if (retirement) {
        retirement();
    }
}

} // namespace

std::shared_ptr<MacPreparedPlayback> MacPreparedPlayback::make(Parameters parameters)
{
    VantrelNetwork::URL playerURL = parameters.url;
    if (!parameters.authorizationContexts.empty()) {
        const auto& registrationID = parameters.authorizationContexts.front().registrationID;
        if (StreamingAuthorizationURLProtocol::store().configuration(registrationID, parameters.url)) {
            std::optional<VantrelNetwork::URL> proxied =
                StreamingAuthorizationURLProtocol::playerURL(parameters.url, registrationID);
            if (!proxied) {
                StreamingAuthorizationURLProtocol::clear(parameters.authorizationContexts);
                throw MacPlaybackIssue::preparationFailed();
            }
            playerURL = std::move(*proxied);
        }
    }
    return std::shared_ptr<MacPreparedPlayback>(new MacPreparedPlayback(std::move(parameters), std::move(playerURL)));
}

MacPreparedPlayback::MacPreparedPlayback(Parameters parameters, VantrelNetwork::URL playerURL)
    : url_(std::move(parameters.url)), playerURL_(std::move(playerURL)), isLocal_(parameters.isLocal),
      allowsExternalPlayback_(parameters.allowsExternalPlayback), session_(std::move(parameters.session)),
      playerItem_(std::move(parameters.playerItem)), providerOptions_(std::move(parameters.providerOptions)),
      selectedProviderOptionID_(std::move(parameters.selectedProviderOptionID)),
      expectedDurationSeconds_(parameters.expectedDurationSeconds), hasAudioTrack_(parameters.hasAudioTrack),
      authorizationContexts_(std::move(parameters.authorizationContexts)),
      retirement_(std::move(parameters.retirement)), loss_(std::move(parameters.loss))
{
}

MacPreparedPlayback::~MacPreparedPlayback()
{
    if (retired_) {
        return;
    }
    Architecture::Executor& main = Architecture::mainExecutor();
    if (main.isCurrent()) {
        withdraw(authorizationContexts_, retirement_);
        return;
    }
    main.enqueue([contexts = std::move(authorizationContexts_), retirement = std::move(retirement_)] {
        withdraw(contexts, retirement);
    });
}

void MacPlaybackSourceLoss::report(std::exception_ptr error)
{
    if (told_ || pending_) {
        return;
    }
    if (!handler_) {
        pending_ = std::move(error);
        return;
    }
    told_ = true;
    const Handler handler = handler_;
    handler(std::move(error));
}

void MacPlaybackSourceLoss::setHandler(Handler handler)
{
    handler_ = std::move(handler);
    if (handler_ && pending_ && !told_) {
        told_ = true;
        const Handler told = handler_;
        told(std::exchange(pending_, nullptr));
    }
}

void MacPreparedPlayback::retire()
{
    if (retired_) {
        return;
    }
    retired_ = true;
    withdraw(authorizationContexts_, retirement_);
}

} // namespace Vantrel

namespace Vantrel {

std::vector<boost::uuids::uuid> MacPreparedPlayback::registrationIDs() const
{
    std::vector<boost::uuids::uuid> ids;
    for (const auto& context : authorizationContexts_) {
        if (std::find(ids.begin(), ids.end(), context.registrationID) == ids.end()) {
            ids.push_back(context.registrationID);
        }
    }
    return ids;
}

} // namespace Vantrel
