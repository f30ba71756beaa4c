#pragma once
// Builds the main window with its strips and commands and runs its load: the start-up's splash
// tick 3 calls this through StartUpHooks::loadMainWindow.

#include <QWidget>

namespace tonesmith {

struct StartUpContext;
class MainWindow;

QWidget* LoadMainWindow(StartUpContext& context);

// The same without the start-up context (tests): the window is built and wired but not loaded.
class Session;
class MidiSystem;
class MidiSetupWindow;
MainWindow* BuildMainWindow(Session& session, MidiSystem& midi, MidiSetupWindow* setup);

}  // namespace tonesmith
