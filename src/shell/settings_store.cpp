/*
 * Ties the file functions to a Session: paths come from Session::ProgramFolder, results land in
 * Session fields, and write failures become messageToShow signals through reported(). Each
 * settings write copies Session::PlayChannel into the settings, and each read clamps the stored
 * value back into the session. The file therefore holds the channel the player was last on.
 */
#include "shell/settings_store.h"

#include <QDir>

#include <algorithm>

#include "shell/session.h"
#include "shell/settings_files.h"

namespace tonesmith {
namespace {

// An empty error means success. Otherwise the complaint is emitted and false returned, so callers
// get a plain success flag.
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

bool ReadSettings(Session& session)
{
    auto read = ReadSettingsFile(SettingsPath(session));
    // A missing, empty or unreadable file replaces all settings with the defaults, not just the
    // absent keys.
    session.Settings = read ? *read : EditorSettings{};
    // The stored play channel is the one the player starts on; a hand-edited value outside
    // 0..15 would make invalid status bytes.
    session.PlayChannel = std::clamp<int>(session.Settings.PlayChannel, 0, 15);
    return read.has_value();
}

bool WriteFreshSettings(Session& session)
{
    // Differs from WriteSettings only in the LowerCase boolean spelling. WriteSettings uses
    // WriteSettingsFile's default spelling.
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
    // PlacementAllowed drops stored values that do not fit a screen of the given height and width
    // in twips.
    return PlacementAllowed(ReadPlacementFile(PlacementPath(session)), screenHeightTwips, screenWidthTwips);
}

bool WriteWindowPlacement(Session& session, const MainWindowPlacement& placement)
{
    return reported(session, WritePlacementFile(PlacementPath(session), placement));
}

// The whole table is replaced. An unreadable file gives an empty table.
void ReadDrumKit(Session& session) { session.DrumKit = ReadDrumKitFile(DrumKitPath(session)); }

}  // namespace tonesmith
