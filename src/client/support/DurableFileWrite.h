#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DurableFiles {

/// Makes the folder and its missing parents with mode 0700; each newly made folder is flushed
/// into its parent, so it survives a crash together with the first file written into it. True
/// when a folder is there afterwards.
bool ensureDirectory(const std::filesystem::path& directory);

/// Flushes a folder's entries (a rename or a removal in it) to disk.
bool syncDirectory(const std::filesystem::path& directory);

/// Sixteen random lower-case hexadecimal digits for a temporary file's name.
std::string temporarySuffix();

/// Replaces `target` with `bytes` so that a reader, also after a crash at any moment, sees the
/// previous content or the new one whole: the bytes go to `temporary` (a new file with mode
/// 0600 in the target's folder, which must exist), are flushed, the file is renamed over the
/// target and the folder is flushed. True only when all of that succeeded; on failure the
/// temporary file is removed and the target keeps its previous content, except in the rare case
/// where only the final folder flush failed.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes,
                 const std::filesystem::path& temporary);

/// The whole content of a file; none when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace Vantrel::DurableFiles
