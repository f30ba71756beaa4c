#pragma once
// The sound the keyboard-sound sub-editors (envelope editors, wave select, tracking generator) show
// and the hidden mark their refresh flips. A drum sound has none of their fields, so they hide.

#include <optional>

class QLabel;
class QWidget;

namespace tonesmith {

class Session;

// True, with `window` hidden, when `sound` (0..3) is a drum sound.
bool HideForDrumSound(QWidget& window, const Session& session, int sound);

// The current sound when it is a keyboard sound; nothing when there is no sound to show, and
// nothing with `window` hidden when it is a drum sound.
std::optional<int> SubEditorSound(QWidget& window, const Session& session);

// The hidden "a"/"b" label: each refresh turns it to the other letter.
void FlipRefreshMark(QLabel& mark);

}  // namespace tonesmith
