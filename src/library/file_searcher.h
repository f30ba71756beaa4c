#pragma once
// The file search's worker: walks a folder tree on its own thread and posts what it finds to the
// thread that owns it, in walk order, in batches, with the running count and the folder being
// read. It knows no session state, so the editor stays usable while a disk is searched.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace tonesmith {

class FileSearcher : public QObject {
    Q_OBJECT
public:
    explicit FileSearcher(QObject* parent = nullptr);
    ~FileSearcher() override;

    // Starts a walk below `root` for `pattern` ("*.qlp"); false while one runs.
    bool start(const QString& root, const QString& pattern);
    // Asks the walk to stop; it reports `finished` with stopped set.
    void cancel();
    bool running() const { return running_; }

    // Tests: called on the worker thread as each folder is about to be read.
    std::function<void(const QString& folder)> folderHook;
    // Most results in one run; more is an overflow.
    std::size_t limit;

signals:
    // Found paths since the last post, the count so far and the folder being read.
    void progress(const QStringList& paths, qint64 total, const QString& folder);
    void finished(qint64 found, qint64 skippedFolders, bool stopped, bool overflow);

private:
    void join();

    std::thread worker_;
    std::atomic<bool> stop_ {false};
    bool running_ = false;
};

} // namespace tonesmith
