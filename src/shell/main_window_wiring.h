#pragma once
// The parts of BuildMainWindow, one per group of windows the main window opens. Each part makes
// its windows on first use and registers them with the main window; what one part hands to a
// later one is returned.

#include <functional>

class QString;
class QWidget;

namespace tonesmith {

class GlobalsWindow;
class LibraryWindow;
class MainCommands;
class MainWindow;
class MidiSetupWindow;
class MidiSystem;
class MixStrip;
class ProgramStrip;
class Session;
class UserBanks;
enum class RecordKind;

// What every part reaches: the session, the MIDI side, the window, its commands and strips.
struct MainWiring {
    Session& session;
    MidiSystem& midi;
    MainWindow* window;
    MainCommands* commands;
    MixStrip* mixStrip;
    ProgramStrip* programStrip;
};

// The library window of a kind, made on first use.
using LibraryOpener = std::function<LibraryWindow*(RecordKind)>;
// The global settings window, made on first use.
using GlobalsOpener = std::function<GlobalsWindow*()>;

// Triggers the window entry of that key when it is enabled (its window is registered).
void TriggerEntry(MainWindow* window, const QString& key);

// The strips: channel and program rows, names and status messages.
void WireStrips(const MainWiring& w);
// The sound windows, their sub-editors and the drum master and tools.
void WireSoundEditors(const MainWiring& w);
void WireEffectEditor(const MainWiring& w);
void WireDrumWindows(const MainWiring& w);
// The keyboard-zone windows, the mix tools and the gang.
void WireMixTools(const MainWiring& w);
// The computer-keyboard player, the piano, the controllers and the joystick window.
void WirePerform(const MainWiring& w);

// The write dialogs, the paced sends and the global settings window.
GlobalsOpener WireTransfers(const MainWiring& w);
UserBanks* WireUserBanks(const MainWiring& w);
void WireDumpAll(const MainWiring& w, UserBanks& banks, const GlobalsOpener& globals, const LibraryOpener& library);
void WireMixLoader(const MainWiring& w, UserBanks& banks);

// The library windows, the file search and the patch view.
LibraryOpener WireLibraries(const MainWiring& w, UserBanks& banks);
void WireOrganize(const MainWiring& w);
void WireGenetics(const MainWiring& w, const LibraryOpener& library);
void WireDmEditor(const MainWiring& w, MidiSetupWindow* setup);

// The MIDI monitor and, with a set-up window, its entry and the troubleshooting window.
void WireTroubleshooting(const MainWiring& w, MidiSetupWindow* setup);

}  // namespace tonesmith
