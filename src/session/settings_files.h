#pragma once
// The program folder and the settings files kept in it.

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "session/editor_settings.h"
#include "session/settings_text.h"
#include "session/settings_types.h"

namespace tonesmith {

inline const QString kSettingsFileName = QStringLiteral("tonesmith.ini");
inline const QString kPlacementFileName = QStringLiteral("oxw.ini");
inline const QString kDrumKitFileName = QStringLiteral("DrumKit.ini");
inline const QString kPortsFileName = QStringLiteral("ports.ini");
// Where a settings file that is no settings file goes, so nothing the user had is lost.
inline const QString kDamagedSettingsSuffix = QStringLiteral(".bad");

// Writes the bytes as the file's whole contents through a temporary file that replaces the old
// one only when everything was written, so a failure leaves the old file as it was.
// Returns an empty text on success, else the path, CR LF and the complaint.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);
// Tests only: called with the target path once the temporary file is written and flushed, just
// before it replaces the target (a crash test stops the process there). Empty: nothing is called.
void SetWholeFileCommitHook(std::function<void(const QString& path)> hook);

enum class SettingsFileState {
    Read,
    Missing,  // missing, empty or unreadable: a first start
    Damaged,  // something else than a settings file (junk)
};
struct SettingsFileRead {
    SettingsFileState state = SettingsFileState::Missing;
    EditorSettings settings;  // as read; the defaults unless Read
};
SettingsFileRead ReadSettingsFile(const QString& path);
QString WriteSettingsFile(const QString& path, const EditorSettings& settings,
                          BoolSpelling spelling = BoolSpelling::Capitalised);

// All values empty when the file is missing.
PlacementToApply ReadPlacementFile(const QString& path);
QString WritePlacementFile(const QString& path, const MainWindowPlacement& placement);

// Nothing remembered when the file is missing.
RememberedPorts ReadPortsFile(const QString& path);
QString WritePortsFile(const QString& path, const RememberedPorts& ports);

// Empty names and zero numbers when the file is missing.
DrumKitTable ReadDrumKitFile(const QString& path);
QString WriteDrumKitFile(const QString& path, const DrumKitTable& table);

// What the command line asks for: "--data-dir DIR" (or "--data-dir=DIR") and one file to open.
struct CommandLine {
    QString dataDir;
    QString filePath;
    QString error;  // a malformed option, shown to the user
};
CommandLine ParseCommandLine(const QStringList& arguments);

// True when a file can be created in the folder (tried, not guessed from permission bits).
bool IsWritableFolder(const QString& folder);

// The folder for settings, caches and file lists: the override when given (created if missing),
// else the executable's folder when it is writable, else the per-user data folder (created).
// A folder that cannot be used is still the one chosen; `problem` then says which and why (path,
// CR LF, the reason) for the user.
struct ProgramFolderChoice {
    QString folder;
    QString problem;
};
ProgramFolderChoice ChooseProgramFolder(const QString& executableFolder, const QString& dataDirOverride,
                                        const QString& userDataFolder);
// The same with the running program's folder and the system's per-user application data folder.
ProgramFolderChoice ChooseProgramFolder(const QString& dataDirOverride);

// Tells whether another editor runs on the same program folder. The lock is held for the
// lifetime of this object; a dead instance's lock is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programFolder);
    // False when another live instance holds the folder; true when this one holds it or the
    // folder cannot carry a lock (the check must not keep the editor from starting).
    bool acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = true;
};

}  // namespace tonesmith
