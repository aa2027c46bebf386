#pragma once

namespace Vantrel {

/// What a player plays. A downloaded movie plays as `movie`, a downloaded episode as `show`.
enum class StreamPlayerContentKind { movie, show, trailer, liveTV };

} // namespace Vantrel
