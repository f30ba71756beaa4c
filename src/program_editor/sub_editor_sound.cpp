/*
 * Shared checks for the keyboard-sound sub-editors: which sound to show, hiding for a drum sound,
 * and flipping the refresh mark.
 */
#include "program_editor/sub_editor_sound.h"

#include <QLabel>

#include "session/session.h"

namespace tonesmith {

bool HideForDrumSound(QWidget& window, const Session& session, int sound)
{
    // Any nonzero value in field 0 counts as a drum sound.
    if (session.Program.SoundParams[static_cast<std::size_t>(sound)][0] == 0) return false;
    window.hide();
    return true;
}

std::optional<int> SubEditorSound(QWidget& window, const Session& session)
{
    const int s = session.CurrentSound;
    // The range check runs first, so HideForDrumSound never indexes a sound outside 0..3.
    if (s < 0 || s > 3 || HideForDrumSound(window, session, s)) return std::nullopt;
    return s;
}

void FlipRefreshMark(QLabel& mark)
{
    mark.setText(mark.text() == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a"));
}

}  // namespace tonesmith
