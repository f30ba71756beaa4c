#pragma once
// The DM editor's side of the drum module: its own two ports (from the editor's port registry), the
// held program buffer and setup, requests that are re-sent when unanswered, edits with their own
// undo history, the ".dms" file and DMedit.ini. Nothing here knows a window; the DM editor and the
// trigger window only forward what the user does.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "codec/dm_layout.h"
#include "midi/held_note.h"
#include "midi/midi_port.h"

namespace tonesmith {

class Session;

inline constexpr const char* kDmInTag = "Midi In Drum Machine - OX Sysex";
inline constexpr const char* kDmOutTag = "Midi Out - Drum Machine";
inline constexpr const char* kDmSettingsFile = "DMedit.ini";
inline constexpr const char* kIncompleteText = "Data Incomplete - Get Program and Setup from DM!";
// Follows the "No answer from the DM" status.
inline constexpr const char* kCheckChannelHint = " Check the DM's MIDI channel.";
// A Get is sent this many times more before the editor gives up.
inline constexpr int kDmRetries = 2;

class DmLink : public QObject {
    Q_OBJECT
public:
    DmLink(Session& session, MidiDeviceRegistry& registry, QObject* parent = nullptr);
    ~DmLink() override;

    // DMedit.ini in the program folder: remembered port names win over the indexes; with no file
    // the "DM5 Simulator" pair is taken when it is listed.
    void readSettings();
    // Empty, or the path and what went wrong.
    QString writeSettings();
    const dm::Settings& settings() const { return settings_; }
    void setChannel(int channel) { settings_.channel = std::clamp(channel, 0, 15); }
    void setModel(int model) { settings_.model = std::clamp(model, 0, dm::kModelCount - 1); }
    void setInPort(int listIndex);
    void setOutPort(int listIndex);
    QStringList inputNames() const { return registry_.inputNames(); }
    QStringList outputNames() const { return registry_.outputNames(); }

    // Ports. A port that cannot be opened is reported through portFailed.
    void openPorts();
    void closePorts();
    bool openIn();
    bool openOut();
    void closeIn();
    void closeOut();
    MidiInput* in() const { return in_.get(); }
    MidiOutput* out() const { return out_.get(); }
    // Take the drum module's SysEx from the editor's keyboard input instead of the own input.
    // Returns false when that input is not open (the caller shows the MIDI set-up).
    bool setUseKeyboardIn(bool on);

    // Held messages (empty until received or opened).
    const dm::Bytes& program() const { return program_; }
    const dm::Bytes& setup() const { return setup_; }
    bool hasProgram() const { return !program_.empty(); }
    bool hasSetup() const { return !setup_.empty(); }
    bool bothHeld() const { return hasProgram() && hasSetup(); }

    // Requests; each is re-sent kDmRetries times when its answer does not come in time.
    void getProgram();
    void getSetup();
    bool awaitingProgram() const { return programWait_.isActive(); }
    bool awaitingSetup() const { return setupWait_.isActive(); }
    QTimer& programWait() { return programWait_; }
    QTimer& setupWait() { return setupWait_; }
    // What the wait timers do when they fire.
    void programTimedOut() { waitedInVain(true); }
    void setupTimedOut() { waitedInVain(false); }
    // Sends the held message with its checksum recomputed (into the held one as well).
    void sendProgram();
    void sendSetup();

    // One message from the drum module (own input or the keyboard input's SysEx).
    void receive(const MidiBytes& message);

    // Edits of the held messages; each is an undo step. Calls with the same step key follow one
    // another into one step (a drag, typing a name) until endStep.
    void setName(const QString& name);
    void setPad(int pad, int stored);
    void setRoot(int root);
    void setTrigger(int trigger, int value, int byte);
    void endStep() { openStep_.clear(); }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    QString undoText() const { return canUndo() ? undo_.back().label : QString(); }
    QString redoText() const { return canRedo() ? redo_.back().label : QString(); }
    void undo();
    void redo();
    // The trigger window's "Auto Send": trigger edits, undo and redo send the setup at once.
    bool autoSend = false;

    // Pad learning: the next note-on sets the note of `learnPad` and moves to the next pad; -1 off.
    int learnPad = -1;

    // ".dms" files. Empty on success, else the text to show (path first).
    QString openFile(const QString& path);
    QString saveFile(const QString& path);

    // Edits since the held messages were received, opened or saved (an edit undone is none).
    bool edited() const { return program_ != keptProgram_ || setup_ != keptSetup_; }
    void forgetEdits();
    // The file last opened or saved; empty when there was none.
    const QString& fileName() const { return file_; }

    // The drum calibration table: pad names, and the notes of pads 1..12.
    void setPadName(int pad, const QString& name);
    void applyPadNotes();
    // Pad click: its note on the sound module, at the pad's drum channel; false when the pad's byte
    // is no note. releasePad sends the note-off.
    bool auditionPad(int pad);
    void releasePad();

signals:
    void programChanged();
    void setupChanged();
    void historyChanged();
    void statusText(const QString& text);
    // "Interface could not be set!" + CR LF + the port's name.
    void portFailed(const QString& text);
    // The learning moved to this pad (-1: learning ended).
    void learnPadChanged(int pad);

private:
    struct Step {
        QString label;
        QString key;
        dm::Bytes program;
        dm::Bytes setup;
    };
    void record(const QString& label, const QString& key);
    void restore(std::vector<Step>& from, std::vector<Step>& to);
    void request(int opcode, QTimer& wait, int& tries);
    void waitedInVain(bool program);
    void noteOn(int note, int velocity);
    void drainIn();

    Session& s_;
    MidiDeviceRegistry& registry_;
    dm::Settings settings_;
    std::unique_ptr<MidiInput> in_;
    std::unique_ptr<MidiOutput> out_;
    QMetaObject::Connection keyboardSysex_;
    QMetaObject::Connection keyboardNotes_;
    dm::Bytes program_;
    dm::Bytes setup_;
    dm::Bytes keptProgram_; // as received, opened or saved
    dm::Bytes keptSetup_;
    QString file_;
    QTimer programWait_;
    QTimer setupWait_;
    int programTries_ = 0;
    int setupTries_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    QString openStep_;
    HeldNote audition_;
};

} // namespace tonesmith
