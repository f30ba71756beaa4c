#pragma once
// The file search's walk: below a root folder, each folder's subfolders first, from the last to
// the first, then the folder's own files that match the pattern. Links to folders are not
// followed, a folder that cannot be read is skipped and counted, and the walk stops at a stop
// request (looked at per folder and every 256 entries) or when the results would overflow.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tonesmith {

// "*.qlp", "*._qs": '*' any run, '?' one character, letters in any case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

struct WalkResult {
    std::size_t found = 0;
    std::size_t skippedFolders = 0;
    bool stopped = false;
    bool overflow = false;
};

struct WalkCalls {
    // A folder is about to be read.
    std::function<void(const std::filesystem::path& folder)> folder;
    // A matching file, in walk order.
    std::function<void(const std::filesystem::path& file)> found;
};

inline constexpr std::size_t kMaxFoundFiles = 100000;
inline constexpr std::size_t kStopCheckEntries = 256;

WalkResult WalkFolders(const std::filesystem::path& root, std::string_view pattern, const WalkCalls& calls,
    const std::atomic<bool>& stop, std::size_t limit = kMaxFoundFiles);

} // namespace tonesmith
