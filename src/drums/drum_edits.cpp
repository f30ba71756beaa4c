/*
 * Turns drum-master actions into parameter sends through the senders, and wraps each edit in an
 * EditHistory::Step so it forms one undo step. The current drum is the session's CurrentSound and
 * CurrentDrum. Copy, paste and initialise read that drum's entries from the session's program,
 * which is indexed drum first, then sound. Paste and initialise first re-send the drum select
 * entry, then send every tone field in one batch. Edits that change the program are skipped while
 * the session is refreshing.
 */
#include "drums/drum_edits.h"

#include <QString>

#include "midi/edit_history.h"
#include "midi/held_note.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "protocol/address_tables.h"
#include "session/session.h"

namespace tonesmith {
namespace {

drum_grid::DrumEntries& Entries(Session& s)
{
    // The entries are indexed DrumParams[CurrentDrum][CurrentSound], and the session indices are
    // used as they stand, with no range check here.
    return s.Program.DrumParams[static_cast<std::size_t>(s.CurrentDrum)][static_cast<std::size_t>(s.CurrentSound)];
}

}  // namespace

DrumEdits::DrumEdits(Session& session, Senders& senders) : session_(session), senders_(senders) {}

void DrumEdits::select(int sound, int drum)
{
    // Out-of-range arguments leave both the session and the module untouched.
    if (sound < 0 || sound >= kSoundCount || drum < 0 || drum >= kDrumCount) return;
    session_.CurrentSound = sound;
    session_.CurrentDrum = drum;
    // Sends kDrumSelectEntry with the drum number, so later single-field sends land on this drum.
    senders_.SetDrumParam(kDrumSelectEntry, drum);
}

void DrumEdits::setField(int field, int value)
{
    // While the session refreshes the view from stored values, a change is not treated as an edit
    // and nothing is sent.
    if (session_.refreshing()) return;
    // The step object lives to the end of the method, so the send below is recorded inside that
    // one undo step.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program);
    senders_.SetDrumParam(field, value);
}

void DrumEdits::copy()
{
    const drum_grid::DrumEntries& e = Entries(session_);
    drum_grid::DrumClipboard clip{};
    // Only the fields listed in kCopyFields are kept, packed in list order: clip[i] holds entry
    // kCopyFields[i].
    for (std::size_t i = 0; i < drum_grid::kCopyFields.size(); ++i)
        clip[i] = e[static_cast<std::size_t>(drum_grid::kCopyFields[i])];
    clipboard_ = clip;
}

void DrumEdits::paste()
{
    // With nothing copied yet there is nothing to paste.
    if (!clipboard_ || session_.refreshing()) return;
    // Starts from the current drum's own entries, so tone fields outside kCopyFields are re-sent
    // with their present values.
    drum_grid::DrumEntries values = Entries(session_);
    for (std::size_t i = 0; i < drum_grid::kCopyFields.size(); ++i)
        values[static_cast<std::size_t>(drum_grid::kCopyFields[i])] = (*clipboard_)[i];
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Paste Drum"));
    // Reselects the current drum on the module so the tone fields that follow go to this drum.
    senders_.SetDrumParam(kDrumSelectEntry, session_.CurrentDrum);
    sendTone(values);
}

void DrumEdits::initialise()
{
    if (session_.refreshing()) return;
    drum_grid::DrumEntries values = Entries(session_);
    // Every tone field is set to zero, and other entries keep their current values.
    for (int f : drum_grid::kToneFields) values[static_cast<std::size_t>(f)] = 0;
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Initialize Drum"));
    senders_.SetDrumParam(kDrumSelectEntry, session_.CurrentDrum);
    sendTone(values);
}

void DrumEdits::sendTone(const drum_grid::DrumEntries& values)
{
    // The senders store each value as they queue it, so the history holds the old tone.
    senders_.BeginBatch();
    // Each tone field is queued between BeginBatch and SendBatch, so the whole tone goes out
    // together.
    for (int f : drum_grid::kToneFields) senders_.SetDrumParam(f, values[static_cast<std::size_t>(f)]);
    senders_.SendBatch();
}

void DrumEdits::setEnable(int sound, bool on)
{
    if (session_.refreshing()) return;
    const EditHistory::Step step(session_.History, HistoryBuffer::Program);
    // The enable belongs to a channel and a sound, not to a drum, and is sent as 1 or 0.
    senders_.SetSoundEnable(session_.CurrentChannel, sound, on ? 1 : 0);
}

void DrumEdits::auditionStart(int sound, int drum)
{
    if (sound < 0 || sound >= kSoundCount || drum < 0 || drum >= kDrumCount) return;
    // Any note still held is released first, so at most one audition note sounds.
    auditionStop();
    // Entry 13 of the drum's entries is its note; the sound and drum passed in are used, not the
    // session's current ones.
    const int note = session_.Program.DrumParams[static_cast<std::size_t>(drum)][static_cast<std::size_t>(sound)][13];
    // A note outside 0..127, or no MIDI link, means no audition.
    if (note < 0 || note > 127 || !session_.Link) return;
    const int channel = session_.CurrentChannel;
    sounding_.play(*session_.Link, channel, note, session_.KeyVelocity);
}

void DrumEdits::auditionStop()
{
    // Called before each new audition, and on mouse release, window deactivation, hide and window
    // destruction.
    sounding_.release(session_.Link);
}

}  // namespace tonesmith
