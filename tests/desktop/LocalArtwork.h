#pragma once

// The "artwork" image provider over local files only, for pages whose pictures a test writes.

#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"

#include <QtQml/QQmlEngine>

#include <filesystem>
#include <memory>

namespace Vantrel::DesktopTesting {

/// Pictures from files inside `folder` only: no session, no disk cache.
inline void installLocalArtwork(QQmlEngine& engine, const std::filesystem::path& folder)
{
    ArtworkImagePipeline::Settings settings;
    settings.codec = std::make_shared<QtArtworkImageCodec>();
    settings.localFileRoots = {folder};
    engine.addImageProvider(QString::fromLatin1(Desktop::ArtworkImageProvider::providerName),
                            new Desktop::ArtworkImageProvider(ArtworkImagePipeline::make(std::move(settings))));
}

} // namespace Vantrel::DesktopTesting
