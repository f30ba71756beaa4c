#pragma once
// The editor's shared state: one object, passed to whoever needs it.
// Windows observe it through signals; nothing here knows a widget.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "codec/effects_data.h"
#include "codec/global_data.h"
#include "codec/program_data.h"
#include "codec/sysex_message.h"
#include "session/editor_settings.h"
#include "session/library_openers.h"
#include "session/settings_types.h"
#include "session/sub_editor_openers.h"

namespace tonesmith {

class MidiLink;
class ReceiveDispatcher;
class Senders;
class EditHistory;
class CompareMode;
class UserBanks;
class KeyPlayer;

// What the next received dump is for; 1 doubles as the refresh guard.
namespace receive_mode {
inline constexpr int Normal = 0;
inline constexpr int Refreshing = 1;
inline constexpr int EffectCopy = 80;
inline constexpr int MixLoader = 81;
inline constexpr int EffectLibrary = 82;
inline constexpr int ReceiveChain = 99;
inline constexpr int WriteVerify = 90;  // reading back a user location just written
inline constexpr int ProgramBank = 111;
inline constexpr int MixBank = 222;
inline constexpr int EffectsBank = 333;
inline constexpr int Off = 999;
}  // namespace receive_mode

class Session;
// Whether a bank receive, a receive chain or a write's read-back owns the receive mode now.
bool TransferRunning(const Session& session);

enum class WorkMode { Program = 0, Mix = 1, MixProgramEdit = 2 };

// Bank and number of the mix last loaded or written.
struct MixPosition {
    int bank = 1;
    int number = 0;
};

// Pending actions that wait for the current dump to arrive.
struct PendingFlags {
    bool programWritePending = false;
    bool mixWritePending = false;
    bool effectsWritePending = false;
    bool programSavePending = false;
    bool mixSavePending = false;
    bool effectsSavePending = false;
    // "&Save Global Settings" waits for the global dump (cleared by the save wait's end).
    bool globalSavePending = false;
};

// The name field in front of the effects dump in the effect clipboard item.
inline constexpr std::size_t kEffectClipboardNameLength = 85;

// What the mix loader's "Get" collects: the mix, the programs of channels 1..16, the effects.
struct MixLoaderState {
    int LoaderChannel = 0;  // 1..16 while programs are received, 0 when idle
    SysexMessage LoaderMix;
    std::array<SysexMessage, 16> Slots;
    EffectsData LoaderEffects{};
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    int ReceiveMode = receive_mode::Normal;
    int CurrentChannel = 0;  // 0..15
    int CurrentSound = 0;    // 0..3
    int CurrentDrum = 0;     // 0..9
    int PlayChannel = 0;     // 0..15
    tonesmith::WorkMode WorkMode = tonesmith::WorkMode::Mix;
    int ActiveSubEditor = 0;
    // The troubleshooting window's open question or pending fix; 0 idle, -1 a check runs.
    int TroubleState = 0;

    // Stored dumps, kept as received.
    std::array<SysexMessage, 16> ChannelProgramDump;
    SysexMessage CurrentProgramDump;
    SysexMessage MixDump;
    SysexMessage EffectsDump;
    SysexMessage GlobalDump;
    SysexMessage LastReceived;

    ProgramData Program;
    MixData Mix;
    EffectsData Effects{};
    GlobalData Globals{};

    PendingFlags Pending;
    EditorSettings Settings;
    // The names of the chosen ports (ports.ini); they win over the list indexes of Settings.
    RememberedPorts Ports;
    // Where tonesmith.ini, oxw.ini, DrumKit.ini, caches and file lists live.
    QString ProgramFolder;
    // Pad names and notes of DrumKit.ini, read at start.
    DrumKitTable DrumKit;
    // The button that closed the OK/Cancel window OkCancelWindow: 1 "OK", 0 "Cancel".
    int MessageAnswer = 0;

    // The editor's copies of the module's user memory, one dump per slot (empty = not received).
    std::array<SysexMessage, 128> UserProgramBank;
    std::array<SysexMessage, 100> UserMixBank;
    std::array<SysexMessage, 128> UserEffectBank;

    // Who wants notes from the external keyboard besides the pass-through:
    // 0 none, -1 joystick meter, -2 drum pad calibration, -3 drum-module editor (SysEx).
    int InputListener = 0;
    // 1 program keyboard zones learn keys, 2 mix keyboard zones, 0 none.
    int ZoneLearn = 0;
    // The computer-keyboard player's layer (0 selected channel, 1 mix group, 2 chosen) and its channels.
    int KeyLayer = 0;
    std::array<int, 3> LayerChannel{};
    // Above 0 while the effect editor is open: received effects make it re-read.
    int EffectEditorOpen = 0;
    // Empty, or one item: the NUL name field followed by the 83-byte effects dump.
    std::vector<std::uint8_t> EffectClipboard;
    // The sounds copied last, each the 80-character label and the 160-byte sound record (240
    // characters). The sound editor copies one; a sound library copies its selection. Pastes into
    // a sound take the first.
    std::vector<std::string> SoundClipboard;
    // The genetics window waits for programs dragged from the program librarian (its menu's "M").
    bool GeneticsTakesProgramDrags = false;
    MixLoaderState Loader;
    // The effect editor: the configuration it shows (-1 none, as after a decode above 4) and the
    // send tab shown last.
    int EffectConfigurationShown = -1;
    int CurrentSendTab = 0;

    // The computer-keyboard player: the note of its lowest key (X) and its note-on velocity.
    int KeyBaseNote = 60;
    int KeyVelocity = 100;
    // File-type patterns the effect file dialogs offer.
    QStringList EffectFilePatterns;
    // The working folder at start; file dialogs open here until the user picks another.
    QString StartDirectory;
    // The help the editor shows for F1 (built into the program).
    QString HelpFile;

    // The MIDI services (set up by MidiSystem; null where nothing is connected).
    MidiLink* Link = nullptr;
    ReceiveDispatcher* Dispatcher = nullptr;
    tonesmith::Senders* Send = nullptr;
    // Undo/redo of every edit buffer, and compare with the received program (set up with the senders).
    EditHistory* History = nullptr;
    CompareMode* Compare = nullptr;
    // The user banks, their caches and the bank receive (set up with the main window).
    UserBanks* Banks = nullptr;

    // The sound windows' sub-editors and sound menus, registered by whoever builds them.
    SubEditorOpeners SubEditors;
    // The file search and the patch view, registered by the main window's builder.
    LibraryOpeners Librarian;

    MixPosition CurrentMix;
    // The computer-keyboard player (null until built); every window's key filter hands keys to it.
    KeyPlayer* Player = nullptr;
    // Note-on velocity of the piano window.
    int PianoVelocity = 100;
    // The joystick window's "Auto Reset": releasing the pad or the PC joystick sets the axes to 0.
    bool AutoReset = false;

    // Refresh guard: fills controls without sending.
    bool refreshing() const { return ReceiveMode == receive_mode::Refreshing; }

signals:
    void programDecoded();
    void mixDecoded();
    void effectsChanged();
    void globalsChanged();
    void statusText(const QString& text);
    // A failure text shown earlier no longer holds; a status panel still showing it clears.
    void statusWithdrawn(const QString& text);
    void messageToShow(const QString& text);
    // The ports were opened or closed (set-up window, troubleshooting).
    void portsChanged();
    // A single request got no answer in time: its opcode, its number byte (-1 for none) and what
    // the status bar called it.
    void requestTimedOut(int requestOpcode, int number, const QString& what);

    // Received dumps. "Accepted" also asks the user caches to take the item when it is a user one.
    void programDumpAccepted(int channel);
    void programDumpShown(int channel);
    void mixDumpAccepted();
    void mixDumpShown();
    // The effect editor (when open) re-reads EffectsDump.
    void effectsReread();
    void effectClipboardChanged();
    // An effects dump for the effect library's current effect.
    void effectForLibrary(const tonesmith::SysexMessage& dump);
    // Pending write/save flags met their dump; the flags are already cleared.
    void programWriteDue(const tonesmith::SysexMessage& dump);
    void programSaveDue(const tonesmith::SysexMessage& dump);
    void mixWriteDue(const tonesmith::SysexMessage& dump);
    void mixSaveDue(const tonesmith::SysexMessage& dump);
    void effectsWriteDue(const tonesmith::SysexMessage& dump);
    void effectsSaveDue(const tonesmith::SysexMessage& dump);
    // Any message longer than 15 bytes while a bank receive runs (ReceiveMode above 110).
    void bankMessageReceived(const tonesmith::SysexMessage& message);

    // Mix loader "Get".
    void loaderStatus(const QString& text);
    void loaderMixReceived();
    void loaderSlotReceived(int slot, const QString& name);
    void loaderComplete();

    // Identity reply captions.
    void setupCaption(const QString& caption);
    void globalsCaption(const QString& caption);

    // External keyboard pass-through.
    void playingText(const QString& text);  // main window status panel 2
    // F1 in a window: the help opens at the section named by the window's objectName.
    void helpRequested(const QString& window);
    void zoneLearnKey(int zone, int note, int velocity);
    void joystickMeter(int velocity);
    void drumPadHit(int note, int velocity);
    // Someone changed DrumKit (pad names and notes): the calibration window refills.
    void drumKitChanged();
    void drumModuleSysex(const tonesmith::SysexMessage& message);
    // Each note-on, note-off and all-notes-off the pass-through forwarded, as sent (the piano
    // shows the external keyboard's keys).
    void noteForwarded(int status, int data1, int data2);

    // A request chain got no answer in time; ReceiveMode is back to 0.
    void chainTimedOut(int mode, const QString& missing);
    // A sent edit cleared the active sound editor's status panel.
    void soundStatusCleared();
    void batchFinished();

    // The "Sound" menu made another sound current: the active sub-editor refills for it.
    void subEditorSoundSwitched(int activeSubEditor);
    // A sender (undo and redo included) stored into the program edit buffer; open program windows
    // update the matching control under the refresh guard.
    void programParamStored(int sound, int field);
    void drumParamStored(int sound, int drum, int entry);
    void programNameStored();
    // The envelope editors, the tracking generator and the modulation matrix close: another
    // sound's window opens, the working mode changes, or a sound's type switches.
    void closeSoundSubEditors();
    // A message that arrived while a written user location is read back (ReceiveMode 90).
    void writeReadBack(const tonesmith::SysexMessage& message);
    // The working mode changes: the drum windows close.
    void closeDrumWindows();

    // A global dump met a pending save; the flag is already cleared.
    void globalsSaveDue(const tonesmith::SysexMessage& dump);
    // SetGlobalParam (undo and redo included) stored global entry `entry`.
    void globalParamStored(int entry);
    // SetMixParam (undo and redo included) stored field `field` of mix channel `channel`; the mix
    // strip and open mix windows show it.
    void mixParamStored(int channel, int field);
};

// Sets the refresh guard for its lifetime and restores the previous mode afterwards, so a fill
// that runs inside another fill never ends the outer one's guard early (and lets sends through).
class RefreshGuard {
public:
    explicit RefreshGuard(Session& s) : s_(s), previous_(s.ReceiveMode) { s_.ReceiveMode = receive_mode::Refreshing; }
    ~RefreshGuard() { s_.ReceiveMode = previous_; }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

private:
    Session& s_;
    int previous_;
};

}  // namespace tonesmith
