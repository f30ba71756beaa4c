#include "perform/key_player.h"

#include <QTimer>

#include <algorithm>

#include "midi/midi_link.h"
#include "shell/option_names.h"
#include "shell/session.h"

namespace tonesmith {

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kController = 0xB0;
constexpr int kAllNotesOff = 123;
constexpr int kMixGroupEntry = 16;

QString noteName(int note) { return QString::fromStdString(NoteName(note)); }

struct OctaveKey {
    int code;
    int base;
    const char* text;
};
constexpr OctaveKey kOctaveKeys[] = {
    {'Q', 0, "Octave -2"}, {'W', 12, "Octave -1"}, {'E', 24, "Octave 0"}, {'R', 36, "Octave 1"}, {'T', 48, "Octave 2"},
    {'Y', 60, "Octave 3"}, {'U', 72, "Octave 4"},  {'I', 84, "Octave 5"}, {'O', 96, "Octave 6"},
};

}  // namespace

KeyPlayer::KeyPlayer(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    send_ = [this](int status, int d1, int d2) {
        if (s_.Link) s_.Link->SendShort(status, d1, d2);
    };
    s_.Player = this;
}

KeyPlayer::~KeyPlayer()
{
    if (s_.Player == this) s_.Player = nullptr;
}

void KeyPlayer::setWindowOpener(PlayerWindow window, std::function<void()> open)
{
    openers_[static_cast<std::size_t>(window)] = std::move(open);
}

int KeyPlayer::NoteOffset(int code)
{
    const auto it = std::find(kNoteKeys.begin(), kNoteKeys.end(), code);
    return it == kNoteKeys.end() ? -1 : static_cast<int>(it - kNoteKeys.begin());
}

int KeyPlayer::layerChannel() const
{
    const int layer = s_.KeyLayer == 0 ? 0 : s_.KeyLayer == 1 ? 1 : 2;
    const int channel = layer == 0 ? s_.CurrentChannel : s_.LayerChannel[static_cast<std::size_t>(layer)];
    return std::clamp(channel, 0, 15);
}

void KeyPlayer::send(int status, int data1, int data2)
{
    if (send_) send_(status, data1, data2);
}

void KeyPlayer::show(const QString& text) { emit s_.playingText(text); }

int KeyPlayer::KeyDown(int code, bool shift, bool autoRepeat, unsigned long stamp)
{
    if (code == 0) return 0;
    s_.LayerChannel[0] = s_.CurrentChannel;
    if (code == player_key::Space) {
        for (int ch = 0; ch < 16; ++ch) send(kController + ch, kAllNotesOff, 0);
        emit allNotesOff();
        return 0;
    }
    const bool pad = code >= player_key::FirstDigit && code <= player_key::LastDigit;
    const int offset = NoteOffset(code);
    if (offset >= 0 || pad) {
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
        s_.KeyLayer = s_.KeyLayer == 0 ? 1 : 0;
        show(s_.KeyLayer == 0 ? QStringLiteral("Play Selected Channel!") : QStringLiteral("Play Mix General Channel!"));
        // Mix group 17 names no MIDI channel; only 1..16 give the layer one.
        if (mixGroup >= 1 && mixGroup <= 16) s_.LayerChannel[1] = mixGroup - 1;
        return 0;
    case player_key::Multiply:
    case player_key::Divide: {
        int& chosen = s_.LayerChannel[2];
        s_.KeyLayer = 2;
        chosen = code == player_key::Multiply ? std::min(15, chosen + 1) : std::max(0, chosen - 1);
        show(QStringLiteral("Play Channel: ") + QString::number(chosen + 1));
        return 0;
    }
    case player_key::Subtract:
        if (s_.KeyVelocity > 4) s_.KeyVelocity -= 5;
        show(QStringLiteral("Note Velocity: ") + QString::number(s_.KeyVelocity));
        return 0;
    case player_key::Add:
        if (s_.KeyVelocity <= 121) s_.KeyVelocity += 5;
        show(QStringLiteral("Note Velocity: ") + QString::number(s_.KeyVelocity));
        return 0;
    case player_key::F2:
    case player_key::F3:
    case player_key::F4:
        if (const auto& open = openers_[static_cast<std::size_t>(code - player_key::F2)]) open();
        return 0;
    default:
        return code;
    }
}

int KeyPlayer::playNote(int code, int offset)
{
    const int channel = layerChannel();
    const int note = s_.KeyBaseNote + offset;
    send(kNoteOn + channel, note, s_.KeyVelocity);
    held_[code] = {channel, note};
    show(QStringLiteral("Play Chn. ") + QString::number(channel + 1) + QStringLiteral(" Key: ") + noteName(note) +
         QStringLiteral(" Vel: ") + QString::number(s_.KeyVelocity));
    return 0;
}

int KeyPlayer::playPad(int code, bool shift)
{
    const int entry = code - player_key::FirstDigit;
    // With Shift the upper pads: the code minus 40, no further than the table's last entry.
    const int padIndex = shift ? std::min(kDrumPadCount - 1, code - 40) : entry;
    const DrumKitTable& kit = s_.DrumKit;
    const int channel = std::clamp<int>(kit.channels[static_cast<std::size_t>(entry)], 0, 15);
    const int note = std::clamp<int>(kit.notes[static_cast<std::size_t>(padIndex)], 0, 127);
    send(kNoteOn + channel, note, s_.KeyVelocity);
    held_[code] = {channel, note};
    show(QStringLiteral("Play Drum Chn. ") + QString::number(channel + 1) + QStringLiteral(" Key: ") + noteName(note) +
         QStringLiteral(" Vel: ") + QString::number(s_.KeyVelocity) + QStringLiteral(" / ") +
         QString::fromStdString(kit.names[static_cast<std::size_t>(entry)]));
    return 0;
}

void KeyPlayer::KeyUp(int code, bool autoRepeat, unsigned long stamp)
{
    if (autoRepeat || !held_.count(code)) return;
    if (stamp == 0) {
        finishRelease(code);
        return;
    }
    const int generation = ++releaseGeneration_;
    releasing_[code] = {stamp, generation};
    QTimer::singleShot(kRepeatGraceMs, this, [this, code, generation] {
        const auto r = releasing_.find(code);
        if (r != releasing_.end() && r->second.generation == generation) finishRelease(code);
    });
}

void KeyPlayer::finishRelease(int code)
{
    releasing_.erase(code);
    const auto it = held_.find(code);
    if (it == held_.end()) return;
    const Sounding sounding = it->second;
    held_.erase(it);
    send(kNoteOff + sounding.channel, sounding.note, 0);
}

void KeyPlayer::SettleReleases()
{
    while (!releasing_.empty()) finishRelease(releasing_.begin()->first);
}

void KeyPlayer::ReleaseAll()
{
    releasing_.clear();
    while (!held_.empty()) finishRelease(held_.begin()->first);
}

}  // namespace tonesmith
