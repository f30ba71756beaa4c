#pragma once
// Ctrl+Z (undo), Ctrl+Shift+Z and Ctrl+Y (redo) for one window and the edit buffers it shows. The keys are
// taken before anything else sees them, presses and releases alike, so the computer-keyboard
// player never plays the Z or Y of a shortcut.

#include "midi/edit_history.h"

class QKeyEvent;
class QWidget;

namespace tonesmith {

class Session;

enum class EditKey { None, Undo, Redo };
// What a key event means to the history (Shift+Ctrl+Z counts as redo; Alt or Meta spoil it).
EditKey EditKeyOf(const QKeyEvent& event);

void InstallEditShortcuts(QWidget* window, Session& session, HistoryBuffers buffers);

// Makes every mouse gesture on `root` or inside it, from press to release, one history step: a
// drag with all its moves, an arrow held down with its repeats. Menu choices need nothing: a
// change with no open step is a step of its own.
void MarkGestureSteps(QWidget* root, Session& session, HistoryBuffer buffer);

} // namespace tonesmith
