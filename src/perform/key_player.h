#pragma once
// The computer-keyboard player: note keys, drum pads, octave, velocity and layer keys of every
// editor window become short MIDI messages, and what they did shows in the main window's status
// panel 2. A held key remembers the channel and note of its note-on and its release sends exactly
// that, so an octave, layer or channel change while it is down leaves nothing sounding.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "perform/key_codes.h"

namespace tonesmith {

struct ChannelMessage;
class Session;

// The windows F2, F3 and F4 bring up, as the main window's menu names them.
enum class PlayerWindow { Piano = 0, Joystick = 1, Controllers = 2 };

// One line of the help's keys section: the player codes it covers, the keys as printed on the
// keyboard and what they do. Made from the player's own tables, so the help cannot miss a key.
struct PlayerKeyLine {
    std::vector<int> codes;
    QString keys;
    QString does;
};
std::vector<PlayerKeyLine> PlayerKeyLines();

// A player code as printed on the keyboard: "X", ",", "Space", "Keypad *", "F2".
QString PlayerKeyLabel(int code);

class KeyPlayer : public QObject {
    Q_OBJECT
public:
    // The semitone offsets of the note keys X D C F V B H N J M K , . from KeyBaseNote.
    static constexpr std::array<int, 13> kNoteKeys{'X', 'D', 'C', 'F', 'V', 'B', 'H', 'N', 'J', 'M', 'K',
                                                   player_key::Comma, player_key::Period};

    using ShortSender = std::function<void(int status, int data1, int data2)>;

    // Registers itself as the session's player for its lifetime.
    explicit KeyPlayer(Session& session, QObject* parent = nullptr);
    ~KeyPlayer() override;

    // Where the messages go; by default the session's MIDI output.
    void setSender(ShortSender send) { send_ = std::move(send); }

    // F2, F3, F4: each shows its window, restored to normal size. A window that is not built has
    // no opener and its key does nothing (the controllers for now).
    void setWindowOpener(PlayerWindow window, std::function<void()> open);

    // How long a release with a time stamp waits for the press that would make it a repeat.
    static constexpr int kRepeatGraceMs = 40;

    // A key went down (player code, key_codes.h). Returns the code, or 0 when the player used it.
    // A press of a key that is already down is a repeat, marked or not, and sends nothing.
    // `stamp` is the window system's time of the event, 0 where it gives none.
    int KeyDown(int code, bool shift, bool autoRepeat = false, unsigned long stamp = 0);
    // A key came up. Auto-repeat releases are not releases. A release with a time stamp waits
    // kRepeatGraceMs for a press of the same key with the same stamp: X11 sends a held key's
    // repeats as such a pair, unmarked, and the key then stays held.
    void KeyUp(int code, bool autoRepeat = false, unsigned long stamp = 0);
    // The releases still waiting for a repeat end now (what their timers do).
    void SettleReleases();
    // The focus left the window the keys were pressed in: every held key is let go.
    void ReleaseAll();

    // The offset of a note key from KeyBaseNote, or -1.
    static int NoteOffset(int code);
    // The drum-pad entry a digit key plays, with Shift the upper pads: the code minus 40, no
    // further than the table's last entry.
    static int PadIndex(int code, bool shift);
    int heldCount() const { return static_cast<int>(held_.size()); }
    bool isHeld(int code) const { return held_.count(code) != 0; }

    // The channel the note keys play on now (after LayerChannel 0 follows CurrentChannel).
    int layerChannel() const;

signals:
    // KeyBaseNote changed (the octave keys); the piano redraws its keys.
    void baseNoteChanged(int baseNote);
    // Space silenced every channel.
    void allNotesOff();

private:
    struct Sounding {
        int channel;
        int note;
    };
    void send(const ChannelMessage& message);
    void show(const QString& text);
    int playNote(int code, int offset);
    int playPad(int code, bool shift);
    void finishRelease(int code);

    Session& s_;
    ShortSender send_;
    std::map<int, Sounding> held_;  // by player code
    struct Releasing {
        unsigned long stamp;
        int generation;  // which release a grace timer was started for
    };
    std::map<int, Releasing> releasing_;  // held keys whose release may still be a repeat
    int releaseGeneration_ = 0;
    std::array<std::function<void()>, 3> openers_;
};

}  // namespace tonesmith
