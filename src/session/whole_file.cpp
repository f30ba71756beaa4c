/*
 * Writes whole files. WriteWholeFileReason follows a link to its target, refuses folders and
 * writes an existing target that is not a regular file in place. For any other target it opens a
 * new temporary file exclusively beside the target, fills it through WriteAll, copies the old
 * permissions, syncs, closes and renames it over the target. WriteWholeFileBytes puts the path in
 * front of that reason for messages. IsWholeFileTemporaryName and RemoveLeftoverTemporaries use
 * the same temporary naming to find files a killed write left behind, and the commit hook in the
 * function-local static runs between the close and the rename.
 */
#include "session/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonesmith {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryDigits = 9;
// Taking the random number modulo this keeps it to at most kTemporaryDigits digits, which
// IsWholeFileTemporaryName accepts.
constexpr std::uint64_t kTemporaryNumbers = 1000000000;  // 10 to the power of kTemporaryDigits

std::string reasonOf(int error) { return std::strerror(error); }

std::function<void(const std::string&)>& commitHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// All of `bytes` to `fd`, through partial writes and interruptions; the errno on failure, else 0.
int WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    // write may take fewer bytes than asked, so the loop moves on by n until all are written, and
    // it retries on EINTR. Empty bytes make no write call and return 0.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Opened without O_CREAT or O_TRUNC, since this runs only for a target that exists and is not a
// regular file. A close error is reported only when the writes succeeded, so the first failure
// wins.
std::string WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error ? reasonOf(error) : std::string();
}

}  // namespace

std::string WriteWholeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::string reason = WriteWholeFileReason(path, bytes);
    if (reason.empty())
        return {};
    // Matched against the text returned for a folder below, which gets no "cannot be written"
    // wrapping.
    if (reason == "is a folder, not a file")
        return path + ": " + reason;
    return path + ": cannot be written (" + reason + ")";
}

std::string WriteWholeFileReason(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::error_code ec;
    // A link is followed, so the file it names is replaced and the link stays.
    fs::path target(path);
    // When the link cannot be resolved, the link path itself stays the target.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    // The error code is not checked: a missing target is neither a folder nor existing, so it
    // takes the temporary-file path.
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status))
        return "is a folder, not a file";
    if (fs::exists(status) && !fs::is_regular_file(status))
        return WriteInPlace(path, bytes);

    // A bare file name writes its temporary into the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::mt19937_64 random{std::random_device{}()};
    fs::path temp;
    int fd = -1;
    // Up to 100 names are drawn. O_EXCL makes a name already taken fail with EEXIST, so another is
    // tried, while any other error stops at once. Example: "tonesmith.ini" gives
    // ".tonesmith.ini.tmp-" followed by up to nine digits.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + std::string(kTemporaryMark) +
                         std::to_string(random() % kTemporaryNumbers));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(errno);
    }
    if (fd < 0)
        return reasonOf(EEXIST);

    int error = WriteAll(fd, bytes);
    // The replaced file's permissions carry over.
    struct stat old {};
    // Only an existing target lends its mode; a new file keeps 0666 as reduced by the process
    // umask.
    if (error == 0 && ::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    // The data is synced before the rename, so the renamed file is already on disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && commitHook())
        commitHook()(path);
    // The temporary file sits in the target's folder, so the rename stays within one file system
    // and replaces the target in one step.
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    // On any failure the temporary file is removed and the old target is left as it was.
    if (error != 0) {
        ::unlink(temp.c_str());
        return reasonOf(error);
    }
    return {};
}

bool IsWholeFileTemporaryName(std::string_view name)
{
    // rfind takes the last mark, so a target name that itself contains ".tmp-" still matches.
    // Example: ".a.tmp-7" matches; "..tmp-7" fails because the mark sits at 1; ".a.tmp-" has no
    // digits; ten digits are too many.
    const std::size_t mark = name.rfind(kTemporaryMark);
    // A dot, a target name of at least one character, the mark, the digits.
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return false;
    const std::string_view digits = name.substr(mark + kTemporaryMark.size());
    if (digits.empty() || digits.size() > kTemporaryDigits)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder)
{
    std::vector<std::string> removed;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. Iteration stops at the first increment
    // error, keeping what was removed so far.
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return removed;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!IsWholeFileTemporaryName(entry.path().filename().string()))
            continue;
        // Never through a link: only a file the writer itself made.
        std::error_code one;
        // symlink_status looks at the entry itself, so a link named like a temporary file is
        // skipped rather than followed.
        const fs::file_status status = fs::symlink_status(entry.path(), one);
        if (one || !fs::is_regular_file(status))
            continue;
        if (fs::remove(entry.path(), one) && !one)
            removed.push_back(entry.path().string());
    }
    return removed;
}

void SetWholeFileBytesCommitHook(std::function<void(const std::string& path)> hook) { commitHook() = std::move(hook); }

}  // namespace tonesmith
