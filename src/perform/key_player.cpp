/*
 * Turns player codes into MIDI messages and status-panel text for the session. KeyDown sorts a
 * code into notes, drum pads, octave, layer, channel, velocity, window keys or all-notes-off, and
 * hands back only the codes it leaves alone. Each note or pad press records in held_ the channel
 * and note it sent, and finishRelease sends the note-off from that record. A release with a time
 * stamp waits in releasing_ under a generation number until its grace timer fires or a press with
 * the same stamp cancels it. The help lines are built from the same tables KeyDown reads.
 */
#include "perform/key_player.h"

#include <QTimer>

#include <algorithm>

#include <QStringList>

#include "midi/midi_link.h"
#include "protocol/channel_messages.h"
#include "session/option_names.h"
#include "session/session.h"

namespace tonesmith {

namespace {

// The Globals entry the P key reads as the mix group; only 1..16 become a channel.
constexpr int kMixGroupEntry = 16;

QString noteName(int note) { return QString::fromStdString(NoteName(note)); }

struct OctaveKey {
    int code;
    int base;
    const char* text;
};
// Each octave key sets KeyBaseNote to its base, twelve semitones apart, from Q at 0 to O at 96.
constexpr OctaveKey kOctaveKeys[] = {
    {'Q', 0, "Octave -2"}, {'W', 12, "Octave -1"}, {'E', 24, "Octave 0"}, {'R', 36, "Octave 1"}, {'T', 48, "Octave 2"},
    {'Y', 60, "Octave 3"}, {'U', 72, "Octave 4"},  {'I', 84, "Octave 5"}, {'O', 96, "Octave 6"},
};

// The windows F2, F3 and F4 show, in PlayerWindow order.
constexpr const char* kPlayerWindowNames[] = {"piano", "joystick", "controllers"};

QString joinedLabels(const std::vector<int>& codes)
{
    QStringList labels;
    for (int code : codes) labels << PlayerKeyLabel(code);
    return labels.join(QLatin1Char(' '));
}

}  // namespace

QString PlayerKeyLabel(int code)
{
    if (code >= 'A' && code <= 'Z') return QString(QChar(code));
    // Codes 49..57 print as their digits (49 gives "1"); 58, the row's tenth key, prints as "0"
    // below.
    if (code >= player_key::FirstDigit && code < player_key::LastDigit) return QString::number(code - player_key::FirstDigit + 1);
    switch (code) {
    case player_key::LastDigit: return QStringLiteral("0");
    case player_key::Space: return QStringLiteral("Space");
    case player_key::Comma: return QStringLiteral(",");
    case player_key::Period: return QStringLiteral(".");
    case player_key::Multiply: return QStringLiteral("Keypad *");
    case player_key::Divide: return QStringLiteral("Keypad /");
    case player_key::Add: return QStringLiteral("Keypad +");
    case player_key::Subtract: return QStringLiteral("Keypad -");
    case player_key::F2: return QStringLiteral("F2");
    case player_key::F3: return QStringLiteral("F3");
    case player_key::F4: return QStringLiteral("F4");
    default: return QString::number(code);
    }
}

std::vector<PlayerKeyLine> PlayerKeyLines()
{
    std::vector<PlayerKeyLine> lines;
    // Every line takes its codes from the tables KeyDown uses, so the help follows any change to
    // them.
    const std::vector<int> notes(KeyPlayer::kNoteKeys.begin(), KeyPlayer::kNoteKeys.end());
    lines.push_back({notes, joinedLabels(notes),
                     QStringLiteral("play notes: %1 plays the C of the chosen octave, each key after it one semitone "
                                    "higher, up to the next C on %2; holding a key plays it once")
                         .arg(PlayerKeyLabel(notes.front()), PlayerKeyLabel(notes.back()))});

    std::vector<int> octaves;
    QStringList octaveTexts;
    for (const OctaveKey& k : kOctaveKeys) {
        octaves.push_back(k.code);
        octaveTexts << PlayerKeyLabel(k.code) + QStringLiteral(": ") + QString::fromLatin1(k.text);
    }
    lines.push_back({octaves, joinedLabels(octaves),
                     QStringLiteral("choose the octave the note keys play (") + octaveTexts.join(QStringLiteral(", ")) +
                         QStringLiteral(")")});

    std::vector<int> digits;
    // The ten digit codes 49..58 are pads 1..10 unshifted, since PadIndex then gives the code
    // minus 49.
    for (int code = player_key::FirstDigit; code <= player_key::LastDigit; ++code) digits.push_back(code);
    lines.push_back({digits, joinedLabels(digits),
                     QStringLiteral("play drum pads %1 to %2 of the drum-kit table (Drum Calibration window), each "
                                    "on its pad's channel")
                         .arg(KeyPlayer::PadIndex(digits.front(), false) + 1)
                         .arg(KeyPlayer::PadIndex(digits.back(), false) + 1)});
    // The shifted digits reach the upper pads; the last few all land on the table's last pad.
    QStringList shifted;
    // Shifted, PadIndex gives the code minus 40, so Shift+2 (50) names pad 11 unless kDrumPadCount
    // caps it.
    for (int code : digits)
        shifted << QStringLiteral("Shift+%1: pad %2").arg(PlayerKeyLabel(code)).arg(KeyPlayer::PadIndex(code, true) + 1);
    lines.push_back({digits, QStringLiteral("Shift + ") + joinedLabels(digits),
                     QStringLiteral("play the upper drum pads (") + shifted.join(QStringLiteral(", ")) +
                         QStringLiteral("), on the channel of the unshifted key's pad")});

    lines.push_back({{'P'}, PlayerKeyLabel('P'),
                     QStringLiteral("switch between playing the selected mix channel (\"Play Selected Channel!\") and "
                                    "the module's mix group channel (\"Play Mix General Channel!\")")});
    lines.push_back({{player_key::Multiply, player_key::Divide},
                     joinedLabels({player_key::Multiply, player_key::Divide}),
                     QStringLiteral("play on a channel of your own choice: * one channel up, / one channel down "
                                    "(\"Play Channel: \" shows it)")});
    lines.push_back({{player_key::Add, player_key::Subtract}, joinedLabels({player_key::Add, player_key::Subtract}),
                     QStringLiteral("note velocity 5 up or down (\"Note Velocity: \" shows it)")});
    lines.push_back({{player_key::Space}, PlayerKeyLabel(player_key::Space),
                     QStringLiteral("all notes off on all sixteen channels")});
    for (int code : {player_key::F2, player_key::F3, player_key::F4})
        lines.push_back({{code}, PlayerKeyLabel(code),
                         QStringLiteral("show the %1 window").arg(QLatin1String(kPlayerWindowNames[code - player_key::F2]))});
    return lines;
}

KeyPlayer::KeyPlayer(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    // The default sender drops messages while the session has no MIDI link.
    send_ = [this](int status, int d1, int d2) {
        if (s_.Link) s_.Link->SendShort(status, d1, d2);
    };
    s_.Player = this;
}

KeyPlayer::~KeyPlayer()
{
    // The session's player is cleared only when no other KeyPlayer has taken its place.
    if (s_.Player == this) s_.Player = nullptr;
}

void KeyPlayer::setWindowOpener(PlayerWindow window, std::function<void()> open)
{
    // The enum's value is the slot, the same index KeyDown computes as the distance from F2.
    openers_[static_cast<std::size_t>(window)] = std::move(open);
}

int KeyPlayer::NoteOffset(int code)
{
    const auto it = std::find(kNoteKeys.begin(), kNoteKeys.end(), code);
    // The position in kNoteKeys is the semitone offset: X gives 0, K gives 10 and the period gives
    // 12.
    return it == kNoteKeys.end() ? -1 : static_cast<int>(it - kNoteKeys.begin());
}

int KeyPlayer::PadIndex(int code, bool shift)
{
    const int entry = code - player_key::FirstDigit;
    // The unshifted entry is not range-checked; it is meant for the digit codes 49..58.
    return shift ? std::min(kDrumPadCount - 1, code - 40) : entry;
}

int KeyPlayer::layerChannel() const
{
    // Any KeyLayer other than 0 or 1 plays on layer 2's chosen channel; the result is clamped, so
    // a stored 20 plays on channel 15.
    const int layer = s_.KeyLayer == 0 ? 0 : s_.KeyLayer == 1 ? 1 : 2;
    const int channel = layer == 0 ? s_.CurrentChannel : s_.LayerChannel[static_cast<std::size_t>(layer)];
    return std::clamp(channel, 0, 15);
}

void KeyPlayer::send(const ChannelMessage& message)
{
    if (send_) send_(message.status, message.data1, message.data2);
}

void KeyPlayer::show(const QString& text) { emit s_.playingText(text); }

int KeyPlayer::KeyDown(int code, bool shift, bool autoRepeat, unsigned long stamp)
{
    if (code == 0) return 0;
    // Layer 0 follows the selected channel afresh on every press, before any key can play on it.
    s_.LayerChannel[0] = s_.CurrentChannel;
    if (code == player_key::Space) {
        // Held keys stay in held_, so their later releases still send their own note-offs.
        for (int ch = 0; ch < 16; ++ch) send(ControllerMessage(ch, kAllNotesOffController, 0));
        emit allNotesOff();
        return 0;
    }
    const bool pad = code >= player_key::FirstDigit && code <= player_key::LastDigit;
    const int offset = NoteOffset(code);
    if (offset >= 0 || pad) {
        // Marked repeats never replay, yet they still return 0 as a key the player used.
        if (autoRepeat) return 0;
        if (const auto r = releasing_.find(code); r != releasing_.end()) {
            // The press of a repeat's pair: the key never went up.
            if (stamp != 0 && r->second.stamp == stamp) {
                releasing_.erase(r);
                return 0;
            }
            // Pressed again for real: the old note ends before the new one starts.
            finishRelease(code);
        }
        // Held already (keyboard auto-repeat, marked or not): nothing more to play.
        if (held_.count(code)) return 0;
        // A held key has already returned before this point, so each held key has exactly one
        // note-on and one record.
        return offset >= 0 ? playNote(code, offset) : playPad(code, shift);
    }
    for (const OctaveKey& k : kOctaveKeys) {
        if (k.code != code) continue;
        s_.KeyBaseNote = k.base;
        show(QString::fromLatin1(k.text));
        emit baseNoteChanged(k.base);
        return 0;
    }
    const int mixGroup = s_.Globals[kMixGroupEntry];
    switch (code) {
    case 'P':
        // P toggles between layers 0 and 1; from layer 2 it goes back to 0.
        s_.KeyLayer = s_.KeyLayer == 0 ? 1 : 0;
        show(s_.KeyLayer == 0 ? QStringLiteral("Play Selected Channel!") : QStringLiteral("Play Mix General Channel!"));
        // Mix group 17 names no MIDI channel; only 1..16 give the layer one.
        if (mixGroup >= 1 && mixGroup <= 16) s_.LayerChannel[1] = mixGroup - 1;
        return 0;
    case player_key::Multiply:
    case player_key::Divide: {
        int& chosen = s_.LayerChannel[2];
        s_.KeyLayer = 2;
        // The channel stops at 0 and 15: * on 15 keeps 15 and / on 0 keeps 0. The text shows it
        // counted from 1.
        chosen = code == player_key::Multiply ? std::min(15, chosen + 1) : std::max(0, chosen - 1);
        show(QStringLiteral("Play Channel: ") + QString::number(chosen + 1));
        return 0;
    }
    case player_key::Subtract:
        // Velocity drops only from 5 upward, so 7 becomes 2 and 4 stays 4.
        if (s_.KeyVelocity > 4) s_.KeyVelocity -= 5;
        show(QStringLiteral("Note Velocity: ") + QString::number(s_.KeyVelocity));
        return 0;
    case player_key::Add:
        // Velocity rises only up to 121, so the highest reached is 126, and 122 stays 122.
        if (s_.KeyVelocity <= 121) s_.KeyVelocity += 5;
        show(QStringLiteral("Note Velocity: ") + QString::number(s_.KeyVelocity));
        return 0;
    case player_key::F2:
    case player_key::F3:
    case player_key::F4:
        if (const auto& open = openers_[static_cast<std::size_t>(code - player_key::F2)]) open();
        return 0;
    default:
        // Codes the player has no use for go back to the caller.
        return code;
    }
}

int KeyPlayer::playNote(int code, int offset)
{
    const int channel = layerChannel();
    // The note is not clamped. The top base of 96 plus the largest offset of 12 gives 108. With
    // base 60, C (offset 2) plays 62.
    const int note = s_.KeyBaseNote + offset;
    send(NoteOnMessage(channel, note, s_.KeyVelocity));
    held_[code] = {channel, note};
    show(QStringLiteral("Play Chn. ") + QString::number(channel + 1) + QStringLiteral(" Key: ") + noteName(note) +
         QStringLiteral(" Vel: ") + QString::number(s_.KeyVelocity));
    return 0;
}

int KeyPlayer::playPad(int code, bool shift)
{
    const int entry = code - player_key::FirstDigit;
    const int padIndex = PadIndex(code, shift);
    const DrumKitTable& kit = s_.DrumKit;
    // The channel comes from the unshifted digit's entry and the note from the possibly shifted
    // pad, so a shifted digit plays the upper pad's note on its own key's channel. Both values are
    // clamped to MIDI ranges.
    const int channel = std::clamp<int>(kit.channels[static_cast<std::size_t>(entry)], 0, 15);
    const int note = std::clamp<int>(kit.notes[static_cast<std::size_t>(padIndex)], 0, 127);
    send(NoteOnMessage(channel, note, s_.KeyVelocity));
    held_[code] = {channel, note};
    show(QStringLiteral("Play Drum Chn. ") + QString::number(channel + 1) + QStringLiteral(" Key: ") + noteName(note) +
         QStringLiteral(" Vel: ") + QString::number(s_.KeyVelocity) + QStringLiteral(" / ") +
         QString::fromStdString(kit.names[static_cast<std::size_t>(entry)]));
    return 0;
}

void KeyPlayer::KeyUp(int code, bool autoRepeat, unsigned long stamp)
{
    // Auto-repeat releases and keys that never played are ignored.
    if (autoRepeat || !held_.count(code)) return;
    // Without a stamp no repeat pair can be recognised, so the note ends at once.
    if (stamp == 0) {
        finishRelease(code);
        return;
    }
    // Each release gets a new generation, so a timer left over from an earlier release that a
    // repeat press cancelled cannot end this one.
    const int generation = ++releaseGeneration_;
    releasing_[code] = {stamp, generation};
    // With this object as context, the lambda never runs after the player is destroyed.
    QTimer::singleShot(kRepeatGraceMs, this, [this, code, generation] {
        const auto r = releasing_.find(code);
        if (r != releasing_.end() && r->second.generation == generation) finishRelease(code);
    });
}

void KeyPlayer::finishRelease(int code)
{
    // Any pending release is cleared first, so its timer later finds nothing to do.
    releasing_.erase(code);
    const auto it = held_.find(code);
    if (it == held_.end()) return;
    const Sounding sounding = it->second;
    held_.erase(it);
    // The note-off goes to the channel and note the press recorded.
    send(NoteOffMessage(sounding.channel, sounding.note));
}

// Each finishRelease erases the entry it ends, so the loop empties releasing_.
void KeyPlayer::SettleReleases()
{
    while (!releasing_.empty()) finishRelease(releasing_.begin()->first);
}

void KeyPlayer::ReleaseAll()
{
    // Pending releases are dropped first; their keys are still in held_ and end in the loop below.
    releasing_.clear();
    while (!held_.empty()) finishRelease(held_.begin()->first);
}

}  // namespace tonesmith
