#pragma once
// The one way a whole file is written. A regular file is written beside its target and renamed
// over it only when every byte is on disk, so a failure (or a crash) leaves the old file (or
// none) rather than half a file. A device or pipe (/dev/null, /dev/full, a FIFO) is written in
// place: renaming over it would replace it.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonesmith {

// Empty on success; else what went wrong, in the system's words ("No space left on device").
std::string WriteWholeFileReason(const std::string& path, std::span<const std::uint8_t> bytes);

// Empty on success; else the path, then what went wrong with the system's reason.
std::string WriteWholeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// The name the writer gives the temporary file beside a target NAME: "." NAME ".tmp-" and one
// to nine digits.
bool IsWholeFileTemporaryName(std::string_view name);

// Removes the temporary files a killed write left in `folder` (not in folders below it): plain
// files of the writer's naming only, never a link, a folder or any other name. Returns the paths
// removed; what cannot be removed is left.
std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder);

// Tests only: called with the target path once the temporary file is written and synced, just
// before it replaces the target (a crash test stops the process there). Empty: nothing is called.
void SetWholeFileBytesCommitHook(std::function<void(const std::string& path)> hook);

}  // namespace tonesmith
