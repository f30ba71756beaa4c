#include "session/settings_store.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "session/session.h"
#include "session/settings_files.h"

namespace tonesmith {
namespace {

bool reported(Session& session, const QString& error)
{
    if (error.isEmpty()) return true;
    emit session.messageToShow(error);
    return false;
}

}  // namespace

QString SettingsPath(const Session& session) { return QDir(session.ProgramFolder).filePath(kSettingsFileName); }
QString PlacementPath(const Session& session) { return QDir(session.ProgramFolder).filePath(kPlacementFileName); }
QString DrumKitPath(const Session& session) { return QDir(session.ProgramFolder).filePath(kDrumKitFileName); }
QString PortsPath(const Session& session) { return QDir(session.ProgramFolder).filePath(kPortsFileName); }

SettingsFileState ReadSettings(Session& session)
{
    const QString path = SettingsPath(session);
    SettingsFileRead read = ReadSettingsFile(path);
    if (read.state == SettingsFileState::Damaged) {
        const QString aside = path + kDamagedSettingsSuffix;
        QFile::remove(aside);
        // Kept aside before the fresh file replaces it; if even that fails the fresh write
        // still goes through the atomic writer, so nothing is half-written.
        QFile::rename(path, aside);
    }
    session.Settings = read.settings;
    // The stored play channel is the one the player starts on; a hand-edited value outside
    // 0..15 would make invalid status bytes.
    session.PlayChannel = std::clamp<int>(session.Settings.PlayChannel, 0, 15);
    return read.state;
}

QString DamagedSettingsMessage(const Session& session)
{
    return QDir::toNativeSeparators(SettingsPath(session)) +
           QStringLiteral("\r\nThis is not a settings file of the editor. It was kept as ") + kSettingsFileName +
           kDamagedSettingsSuffix + QStringLiteral(" and the settings start afresh.");
}

void ReadRememberedPorts(Session& session) { session.Ports = ReadPortsFile(PortsPath(session)); }

bool WriteRememberedPorts(Session& session)
{
    return reported(session, WritePortsFile(PortsPath(session), session.Ports));
}

bool WriteFreshSettings(Session& session)
{
    session.Settings.PlayChannel = static_cast<std::int16_t>(session.PlayChannel);
    return reported(session, WriteSettingsFile(SettingsPath(session), session.Settings, BoolSpelling::LowerCase));
}

bool WriteSettings(Session& session)
{
    // The player's channel lives in the session while the editor runs.
    session.Settings.PlayChannel = static_cast<std::int16_t>(session.PlayChannel);
    return reported(session, WriteSettingsFile(SettingsPath(session), session.Settings));
}

PlacementToApply ReadWindowPlacement(const Session& session, int screenHeightTwips, int screenWidthTwips)
{
    return PlacementAllowed(ReadPlacementFile(PlacementPath(session)), screenHeightTwips, screenWidthTwips);
}

bool WriteWindowPlacement(Session& session, const MainWindowPlacement& placement)
{
    return reported(session, WritePlacementFile(PlacementPath(session), placement));
}

void ReadDrumKit(Session& session) { session.DrumKit = ReadDrumKitFile(DrumKitPath(session)); }

}  // namespace tonesmith
