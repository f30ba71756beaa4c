/*
 * Reads and writes the editor's settings, placement, port and drum-kit files, and picks the
 * program folder that holds them. Each reader loads raw bytes, hands them to the text parsers as a
 * string view, and falls back to the parser's defaults when the file cannot be opened. Each writer
 * turns its record into text and passes it to WriteWholeFile, which reports a failure as text for
 * the user. InstanceLock puts its lock file inside whatever program folder it is given.
 */
#include "session/settings_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "session/whole_file.h"

namespace tonesmith {
namespace {

// Builds the two-line failure text: for example, on Windows "C:/x/tonesmith.ini" becomes
// "C:\x\tonesmith.ini", then CR LF, then the reason.
QString complaint(const QString& path, const QString& what)
{
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + what;
}

// Returns nullopt only when the file cannot be opened; an empty file gives an empty array. A
// non-negative limit cuts a longer file short rather than refusing it.
std::optional<QByteArray> readBytes(const QString& path, qint64 limit = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return limit < 0 ? f.readAll() : f.read(limit);
}

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

QByteArray toBytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    // The path goes out in the local file-name encoding, and an empty reason means the write
    // succeeded.
    const std::string reason = WriteWholeFileReason(
        QFile::encodeName(path).toStdString(),
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (reason.empty()) return {};
    return complaint(path, QStringLiteral("Could not be written: ") + QString::fromLocal8Bit(reason.c_str()));
}

void SetWholeFileCommitHook(std::function<void(const QString& path)> hook)
{
    // An empty hook clears the byte-level hook instead of being wrapped, since the wrapper would
    // then call an empty std::function, which throws.
    if (!hook) {
        SetWholeFileBytesCommitHook({});
        return;
    }
    SetWholeFileBytesCommitHook([hook](const std::string& path) { hook(QFile::decodeName(path.c_str())); });
}

SettingsFileRead ReadSettingsFile(const QString& path)
{
    const auto bytes = readBytes(path, static_cast<qint64>(kSettingsReadLimit));
    // A missing, unreadable or empty file yields the Missing state with default settings.
    if (!bytes || bytes->isEmpty()) return {};
    if (!LooksLikeSettings(view(*bytes))) return {SettingsFileState::Damaged, {}};
    return {SettingsFileState::Read, SettingsFromText(view(*bytes))};
}

QString WriteSettingsFile(const QString& path, const EditorSettings& settings, BoolSpelling spelling)
{
    return WriteWholeFile(path, toBytes(SettingsToText(settings, spelling)));
}

PlacementToApply ReadPlacementFile(const QString& path)
{
    const auto bytes = readBytes(path);
    if (!bytes) return {};
    return PlacementFromText(view(*bytes));
}

QString WritePlacementFile(const QString& path, const MainWindowPlacement& placement)
{
    return WriteWholeFile(path, toBytes(PlacementToText(placement)));
}

RememberedPorts ReadPortsFile(const QString& path)
{
    // A port name is short; anything longer is no file of ours.
    const auto bytes = readBytes(path, 4096);
    if (!bytes) return {};
    return RememberedPortsFromText(view(*bytes));
}

QString WritePortsFile(const QString& path, const RememberedPorts& ports)
{
    return WriteWholeFile(path, toBytes(RememberedPortsToText(ports)));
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

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    const QString option = QStringLiteral("--data-dir");
    // Starts at 1 to skip the program path. A later --data-dir replaces an earlier one, and only
    // the first non-empty other argument becomes the file: "prog --data-dir D a.qlp b.qlp" gives D
    // and a.qlp.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == option) {
            // A trailing --data-dir only records the error. So does one followed by an empty
            // argument, which the file branch then skips.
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

bool IsWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // The probe file is really created, and it is removed when it goes out of scope because
    // QTemporaryFile deletes its file by default.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tonesmith-probe-XXXXXX")));
    return probe.open();
}

namespace {

// Empty when `folder` exists (or was made) and takes files; else why not.
QString folderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    // Without this check, an existing file would fall through to the writability probe and be
    // reported only as unwritable.
    if (info.exists() && !info.isDir()) return QStringLiteral("It is a file, not a folder.");
    if (!info.exists() && !QDir().mkpath(folder)) return QStringLiteral("The folder could not be created.");
    if (!IsWritableFolder(folder)) return QStringLiteral("Files cannot be written in this folder.");
    return {};
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const QString& executableFolder, const QString& dataDirOverride,
                                        const QString& userDataFolder)
{
    // The folder asked for is kept even when it fails: writing the user's settings somewhere
    // else unasked would leave two sets of them. The problem is told at start instead.
    if (!dataDirOverride.isEmpty()) {
        // A relative override is made absolute against the current working directory, and the
        // problem text names that absolute path.
        const QString folder = QDir(dataDirOverride).absolutePath();
        const QString why = folderProblem(dataDirOverride);
        return {folder, why.isEmpty() ? QString() : complaint(folder, why)};
    }
    // The executable's folder is used only when it is already writable; unlike the other two
    // choices, it is never created.
    if (IsWritableFolder(executableFolder)) return {QDir(executableFolder).absolutePath(), {}};
    const QString folder = QDir(userDataFolder).absolutePath();
    const QString why = folderProblem(userDataFolder);
    return {folder, why.isEmpty() ? QString() : complaint(folder, why)};
}

ProgramFolderChoice ChooseProgramFolder(const QString& dataDirOverride)
{
    return ChooseProgramFolder(QCoreApplication::applicationDirPath(), dataDirOverride,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

InstanceLock::InstanceLock(const QString& programFolder)
    : lock_(std::make_unique<QLockFile>(QDir(programFolder).filePath(QStringLiteral("tonesmith.lock"))))
{
    // Stale only when the holder's process is gone, never by age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return;
    // Only LockFailedError, meaning another live holder, clears acquired_; permission or unknown
    // errors leave it true.
    acquired_ = lock_->error() != QLockFile::LockFailedError;
}

}  // namespace tonesmith
