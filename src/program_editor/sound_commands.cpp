/*
 * Applies whole-sound edits by sending parameter messages. LoadSoundRecord turns a sound record
 * into sends, and the paste and initialise commands build a record and pass it to it. Each command
 * opens a Program history step with its own label, and LoadSoundRecord's step nests inside it.
 * Sends between BeginBatch and SendBatch go out together.
 */
#include "program_editor/sound_commands.h"

#include <QString>

#include <array>

#include "codec/initial_data.h"
#include "file_formats/sound_record.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "session/session.h"

namespace tonesmith {

namespace {

constexpr int kDrumSelectEntry = 17;
constexpr int kDrumFirstEntry = 2;
constexpr int kDrumLastEntry = 16;
constexpr int kEnableField = 120;

// Record bytes are signed: 200 becomes −56, and 127 stays 127.
int FromByte(std::uint8_t byte)
{
    return byte >= 128 ? byte - 256 : byte;
}

// Only a type of exactly 1 counts as a drum set here.
bool IsDrum(const Session& s, int sound)
{
    return s.Program.SoundParams[static_cast<std::size_t>(sound)][0] == 1;
}

} // namespace

bool LoadSoundRecord(Session& session, Senders& senders, std::span<const std::uint8_t> record, int sound)
{
    // A bad length or sound index returns before anything changes or is sent.
    if (record.size() != kSoundRecordLength || sound < 0 || sound >= kSoundCount) return false;
    session.CurrentSound = sound;
    const EditHistory::Step step(
        session.History, HistoryBuffer::Program, QStringLiteral("Load Sound %1").arg(sound + 1));
    senders.BeginBatch();
    const int type = FromByte(record[0]);
    // The type is sent only when it differs from the one the session holds.
    if (type != session.Program.SoundParams[static_cast<std::size_t>(sound)][0]) senders.SetSoundType(type);
    int enable = 0;
    if (type == 1) {
        // Each drum takes 15 bytes starting at byte 1. Drum d's entry e sits at byte 1 + 15·d + (e
        // − 2); for example, drum 1, entry 2 is byte 16.
        const int drumBytes = kDrumLastEntry - kDrumFirstEntry + 1;
        for (int d = 0; d < kDrumCount; ++d) {
            session.CurrentDrum = d;
            // Writing entry 17 selects drum d, so the entries that follow land on it.
            senders.SetDrumParam(kDrumSelectEntry, d);
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                senders.SetDrumParam(
                    e, FromByte(record[static_cast<std::size_t>(1 + drumBytes * d + e - kDrumFirstEntry)]));
        }
        enable = FromByte(record[kSoundRecordLength - 1]);
    } else {
        // The voice group goes out before the voice: the module reads the voice within its group.
        senders.SetVoiceGroup(FromByte(record[1]));
        // For keyboard sounds, record byte f is sound field f for fields 2 through 119.
        for (int f = 2; f < kEnableField; ++f)
            senders.SetSoundParam(f, FromByte(record[static_cast<std::size_t>(f)]));
        enable = FromByte(record[kEnableField]);
    }
    // The enable goes last and is addressed by the current channel and the sound.
    senders.SetSoundEnable(session.CurrentChannel, sound, enable);
    senders.SendBatch();
    return true;
}

void CopySound(Session& session, int sound)
{
    if (sound < 0 || sound >= kSoundCount) return;
    // The clipboard holds one entry: the sound's label followed by its record.
    session.SoundClipboard
        = {SoundClipboardEntry(SoundLabel(session.Program, sound), MakeSoundRecord(session.Program, sound))};
}

bool PasteSound(Session& session, Senders& senders, int sound)
{
    if (session.SoundClipboard.empty() || session.SoundClipboard.front().size() != kSoundClipboardLength) return false;
    const std::string& entry = session.SoundClipboard.front();
    std::array<std::uint8_t, kSoundRecordLength> record {};
    for (std::size_t i = 0; i < kSoundRecordLength; ++i)
        record[i] = static_cast<std::uint8_t>(entry[kSoundLabelLength + i]);
    const EditHistory::Step step(
        session.History, HistoryBuffer::Program, QStringLiteral("Paste Sound %1").arg(sound + 1));
    return LoadSoundRecord(session, senders, record, sound);
}

void InitializeSound(Session& session, Senders& senders, int sound)
{
    // The record is built from sound index 0 of the initial program data.
    const SoundRecord record = MakeSoundRecord(InitialProgramData(), 0);
    const EditHistory::Step step(
        session.History, HistoryBuffer::Program, QStringLiteral("Initialize Sound %1").arg(sound + 1));
    LoadSoundRecord(session, senders, record, sound);
}

void PasteSection(Session& session, Senders& senders, int section, int fromSound)
{
    const int target = session.CurrentSound;
    if (fromSound < 0 || fromSound >= kSoundCount || target < 0 || target >= kSoundCount) return;
    const std::vector<int> fields = SectionFields(section);
    if (fields.empty() || IsDrum(session, fromSound) || IsDrum(session, target)) return;
    // auto without a reference takes a copy of the source sound's values before any send.
    const auto source = session.Program.SoundParams[static_cast<std::size_t>(fromSound)];
    const EditHistory::Step step(
        session.History, HistoryBuffer::Program, QStringLiteral("Paste Sound %1 Section").arg(target + 1));
    senders.BeginBatch();
    for (int f : fields)
        senders.SetSoundParam(f, source[static_cast<std::size_t>(f)]);
    senders.SendBatch();
}

} // namespace tonesmith
