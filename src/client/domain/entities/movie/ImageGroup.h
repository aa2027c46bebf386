#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <optional>
#include <string>

namespace Vantrel {

/// The three primary artwork paths of a movie or show list item, stored as sent.
struct ImageGroup {
    ImageGroup(std::optional<std::string> primaryPosterPath, std::optional<std::string> primaryBackdropPath,
               std::optional<std::string> primaryLogoPath)
        : primaryPosterPath(std::move(primaryPosterPath)), primaryBackdropPath(std::move(primaryBackdropPath)),
          primaryLogoPath(std::move(primaryLogoPath))
    {
    }

    std::optional<std::string> primaryPosterPath;
    std::optional<std::string> primaryBackdropPath;
    std::optional<std::string> primaryLogoPath;

    static ImageGroup decode(const VantrelNetwork::JsonReader& reader);
    /// Writes only the paths that are present ({} when none is).
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ImageGroup&, const ImageGroup&) = default;
};

} // namespace Vantrel
