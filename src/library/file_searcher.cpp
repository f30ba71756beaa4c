/*
 * Runs a folder walk on a std::thread and reports back through calls queued to this object, so
 * progress and finished are emitted on the object's thread. `stop_` is the flag that cancel and
 * the destructor set and WalkFolders reads. `running_` is cleared only inside the queued finish
 * call, so start refuses a new walk until that call has run.
 */
#include "library/file_searcher.h"

#include <QMetaObject>

#include <chrono>
#include <filesystem>

#include "library/folder_walk.h"

namespace tonesmith {

namespace {

// A batch goes out when it is this big or this old, so the list grows smoothly without a post
// per file.
constexpr int kBatchFiles = 512;
// A batch is posted at 512 paths or 40 ms after the previous post, whichever comes first.
constexpr auto kBatchAge = std::chrono::milliseconds(40);

std::filesystem::path PathOf(const QString& text)
{
    const QByteArray local = text.toLocal8Bit();
    return std::filesystem::path(std::string(local.constData(), static_cast<std::size_t>(local.size())));
}

QString TextOf(const std::filesystem::path& path)
{
    return QString::fromLocal8Bit(path.string());
}

} // namespace

FileSearcher::FileSearcher(QObject* parent) : QObject(parent), limit(kMaxFoundFiles) { }

FileSearcher::~FileSearcher()
{
    // Stop, then join, so the walk ends before the object's members are destroyed.
    stop_ = true;
    join();
}

void FileSearcher::join()
{
    if (worker_.joinable()) worker_.join();
}

bool FileSearcher::start(const QString& root, const QString& pattern)
{
    if (running_) return false;
    // The last walk has ended, but its thread must be joined before `worker_` is assigned again;
    // assigning to a joinable std::thread terminates the program.
    join();
    stop_ = false;
    running_ = true;
    const std::filesystem::path rootPath = PathOf(root);
    const std::string glob = pattern.toStdString();
    // The hook and the limit are copied on the calling thread, so changing them later does not
    // affect a walk that is already running.
    const auto hook = folderHook;
    const std::size_t most = limit;
    worker_ = std::thread([this, rootPath, glob, hook, most] {
        using Clock = std::chrono::steady_clock;
        QStringList batch;
        qint64 total = 0;
        QString folder;
        auto posted = Clock::now();
        auto post = [&] {
            QMetaObject::invokeMethod(
                this, [this, paths = std::move(batch), total, folder] { emit progress(paths, total, folder); },
                Qt::QueuedConnection);
            // The batch was moved into the queued call, so it is reassigned to a fresh empty list.
            batch = QStringList();
            posted = Clock::now();
        };
        WalkCalls calls;
        calls.folder = [&](const std::filesystem::path& path) {
            folder = TextOf(path);
            if (hook) hook(folder);
            // Entering a folder can post an empty batch, so the status shows the current folder
            // even when nothing matches.
            if (Clock::now() - posted >= kBatchAge) post();
        };
        calls.found = [&](const std::filesystem::path& path) {
            batch.append(TextOf(path));
            ++total;
            if (batch.size() >= kBatchFiles || Clock::now() - posted >= kBatchAge) post();
        };
        const WalkResult result = WalkFolders(rootPath, glob, calls, stop_, most);
        // Remaining paths are queued before the finish call, so every batch reaches showProgress
        // before finished does.
        post();
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                running_ = false;
                emit finished(static_cast<qint64>(result.found), static_cast<qint64>(result.skippedFolders),
                    result.stopped, result.overflow);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void FileSearcher::cancel()
{
    // Only sets the flag: the walk stops at its next check, and finished is still emitted.
    stop_ = true;
}

} // namespace tonesmith
