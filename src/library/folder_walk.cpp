/*
 * Matches names against wildcard patterns and walks a folder tree depth first with an explicit
 * stack in place of recursion. Each Frame holds one read folder's matching files and subfolders,
 * both sorted by NameBefore. Subfolders are popped from the back, so the last name is entered
 * first. A folder's own files are reported only once every folder below it is done. Counts and
 * flags all go into one WalkResult.
 */
#include "library/folder_walk.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace tonesmith {

namespace fs = std::filesystem;

namespace {

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Folder listings come sorted as the platform's lists show them: by name, letters in any case.
bool NameBefore(const fs::path& a, const fs::path& b)
{
    const std::string x = a.filename().string();
    const std::string y = b.filename().string();
    const bool less = std::lexicographical_compare(
        x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) { return Lower(p) < Lower(q); });
    if (less) return true;
    const bool greater = std::lexicographical_compare(
        y.begin(), y.end(), x.begin(), x.end(), [](char p, char q) { return Lower(p) < Lower(q); });
    // Names equal apart from case are ordered by their plain bytes, so "Abc" comes before "abc"
    // and distinct names never tie in the sort.
    return !greater && x < y;
}

struct Frame {
    fs::path folder;
    std::vector<fs::path> files; // matching, sorted
    std::vector<fs::path> subfolders; // sorted; visited from the back
};

} // namespace

// Greedy match that remembers the last '*' and, on a mismatch, retries with that star taking one
// more name character. Example: "a.qlp" against "*.qlp": the star first takes nothing, '.' fails
// against 'a', the retry lets the star take "a", and the rest matches to the end. An empty pattern
// matches only an empty name.
bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left after the name is used up match the empty rest.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

WalkResult WalkFolders(const fs::path& root, std::string_view pattern, const WalkCalls& calls,
    const std::atomic<bool>& stop, std::size_t limit)
{
    WalkResult result;
    // Reads one folder; false when it cannot be read (or a stop came while reading).
    auto read = [&](const fs::path& folder, Frame& frame) {
        frame.folder = folder;
        if (calls.folder) calls.folder(folder);
        std::error_code ec;
        fs::directory_iterator it(folder, fs::directory_options::none, ec);
        if (ec) return false;
        std::size_t seen = 0;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            // A stop seen mid-read returns true, so the half-read frame is still pushed, but the
            // main loop ends before its files are reported.
            if (++seen % kStopCheckEntries == 0 && stop.load(std::memory_order_relaxed)) {
                result.stopped = true;
                return true;
            }
            const fs::directory_entry& entry = *it;
            std::error_code typeError;
            if (entry.is_symlink(typeError)) {
                // A link to a file is found like the file; a link to a folder is never entered.
                if (entry.is_regular_file(typeError) && MatchesPattern(entry.path().filename().string(), pattern))
                    frame.files.push_back(entry.path());
                continue;
            }
            if (entry.is_directory(typeError))
                frame.subfolders.push_back(entry.path());
            else if (MatchesPattern(entry.path().filename().string(), pattern))
                frame.files.push_back(entry.path());
        }
        // An error while stepping through the entries discards what was gathered, and the caller
        // counts the folder as skipped.
        if (ec) return false;
        std::sort(frame.files.begin(), frame.files.end(), NameBefore);
        std::sort(frame.subfolders.begin(), frame.subfolders.end(), NameBefore);
        return true;
    };

    std::vector<Frame> stack;
    auto enter = [&](const fs::path& folder) {
        if (stop.load(std::memory_order_relaxed)) {
            result.stopped = true;
            return;
        }
        Frame frame;
        if (!read(folder, frame)) {
            ++result.skippedFolders;
            return;
        }
        stack.push_back(std::move(frame));
    };

    // An unreadable root leaves the stack empty, so the result is zero found and one skipped
    // folder.
    enter(root);
    while (!stack.empty() && !result.stopped) {
        Frame& top = stack.back();
        if (!top.subfolders.empty()) {
            fs::path next = std::move(top.subfolders.back());
            top.subfolders.pop_back();
            enter(next); // may grow the stack: `top` is not used after this
            continue;
        }
        for (const fs::path& file : top.files) {
            // The limit is checked before each report, so exactly `limit` files give no overflow.
            // With limit 2 and three files, two are reported, and the third sets overflow and ends
            // the walk.
            if (result.found >= limit) {
                result.overflow = true;
                return result;
            }
            ++result.found;
            if (calls.found) calls.found(file);
        }
        stack.pop_back();
    }
    return result;
}

} // namespace tonesmith
