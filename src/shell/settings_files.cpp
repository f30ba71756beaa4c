/*
 * Reads and writes the editor's text files (settings, window placement, drum kit), parses the
 * command line, and picks and locks the program folder. Each Read function loads bytes and hands a
 * view of them to a text parser. Each Write function turns its structure into text and passes it
 * to WriteWholeFile, which returns an empty string on success or a complaint naming the file.
 * ChooseProgramFolder decides where these files live, and InstanceLock holds a lock file in that
 * folder.
 */
#include "shell/settings_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tonesmith {
namespace {

// Produces the native-separator path, a CRLF, then the reason, so messages show the path first.
QString complaint(const QString& path, const QString& what)
{
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + what;
}

// A negative limit reads the whole file. nullopt means only that opening failed; an empty file
// gives an empty array.
std::optional<QByteArray> readBytes(const QString& path, qint64 limit = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return limit < 0 ? f.readAll() : f.read(limit);
}

// The view borrows the array's bytes and is valid only while that array lives.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

QByteArray toBytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// A function-local static, so the hook exists on first use. There is one hook per process, empty
// until set.
std::function<void(const QString&)>& commitHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

// QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
// before commit leaves the previous file as it was.
QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return complaint(path, QStringLiteral("Could not be written: ") + file.errorString());
    // Flushed here because commit() may report success after a failed final flush
    // (a full disk or file-size limit would then leave a cut-short file in place).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is taken before cancelWriting so the message reports the write's error.
        const QString why = file.errorString();
        file.cancelWriting();
        return complaint(path, QStringLiteral("Could not be written: ") + why);
    }
    // The hook runs after the bytes are flushed and before the target is replaced, with the target
    // path. Nothing runs when no hook is set.
    if (commitHook()) commitHook()(path);
    if (!file.commit()) return complaint(path, QStringLiteral("Could not be written: ") + file.errorString());
    return {};
}

void SetWholeFileCommitHook(std::function<void(const QString& path)> hook) { commitHook() = std::move(hook); }

std::optional<EditorSettings> ReadSettingsFile(const QString& path)
{
    // The limit caps how much is read. A missing file and an empty file both give nullopt, which
    // ReadSettings treats as a first start.
    const auto bytes = readBytes(path, static_cast<qint64>(kSettingsReadLimit));
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    return SettingsFromText(view(*bytes));
}

QString WriteSettingsFile(const QString& path, const EditorSettings& settings, BoolSpelling spelling)
{
    return WriteWholeFile(path, toBytes(SettingsToText(settings, spelling)));
}

PlacementToApply ReadPlacementFile(const QString& path)
{
    const auto bytes = readBytes(path);
    // An unopenable file yields a default-constructed placement.
    if (!bytes) return {};
    return PlacementFromText(view(*bytes));
}

QString WritePlacementFile(const QString& path, const MainWindowPlacement& placement)
{
    return WriteWholeFile(path, toBytes(PlacementToText(placement)));
}

DrumKitTable ReadDrumKitFile(const QString& path)
{
    const auto bytes = readBytes(path);
    if (!bytes) return {};
    return DrumKitFromText(view(*bytes));
}

QString WriteDrumKitFile(const QString& path, const DrumKitTable& table)
{
    return WriteWholeFile(path, toBytes(DrumKitToText(table)));
}

// Argument 0 is skipped. Example: ["app","--data-dir","D","a.mid","b.mid"] gives dataDir "D" and
// filePath "a.mid"; later positionals are ignored. A trailing "--data-dir" or "--data-dir=" sets
// the error and parsing continues.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    const QString option = QStringLiteral("--data-dir");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == option) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                cl.error = QStringLiteral("--data-dir needs a folder.");
                continue;
            }
            cl.dataDir = arguments[++i];
        } else if (a.startsWith(option + QLatin1Char('='))) {
            cl.dataDir = a.mid(option.size() + 1);
            if (cl.dataDir.isEmpty()) cl.error = QStringLiteral("--data-dir needs a folder.");
        } else if (cl.filePath.isEmpty() && !a.isEmpty()) {
            cl.filePath = a;
        }
    }
    return cl;
}

// The probe file is created in the folder and removed when it goes out of scope. Success of open
// stands for "writable".
bool IsWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tonesmith-probe-XXXXXX")));
    return probe.open();
}

// The order is: an override (created with mkpath), then the executable's folder if a file can be
// made there, else the user data folder (also created). The result is always absolute.
QString ChooseProgramFolder(const QString& executableFolder, const QString& dataDirOverride,
                            const QString& userDataFolder)
{
    if (!dataDirOverride.isEmpty()) {
        QDir().mkpath(dataDirOverride);
        return QDir(dataDirOverride).absolutePath();
    }
    if (IsWritableFolder(executableFolder)) return QDir(executableFolder).absolutePath();
    QDir().mkpath(userDataFolder);
    return QDir(userDataFolder).absolutePath();
}

QString ChooseProgramFolder(const QString& dataDirOverride)
{
    return ChooseProgramFolder(QCoreApplication::applicationDirPath(), dataDirOverride,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// The lock is tonesmith.lock inside the program folder. tryLock(0) does not wait.
InstanceLock::InstanceLock(const QString& programFolder)
    : lock_(std::make_unique<QLockFile>(QDir(programFolder).filePath(QStringLiteral("tonesmith.lock"))))
{
    // Stale only when the holder's process is gone, never by age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return;
    // Only LockFailedError, meaning another live process holds the lock, makes acquired_ false.
    // Any other failure counts as acquired.
    acquired_ = lock_->error() != QLockFile::LockFailedError;
}

}  // namespace tonesmith
