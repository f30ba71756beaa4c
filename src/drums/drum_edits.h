#pragma once
// The drum master's edits, headless: selecting a drum on the module, setting one field, the drum
// clipboard with paste and initialise (sent as one batch), the sound enable switches and the
// audition note. Each edit is one undo step; the senders record, this only marks the steps.

#include <optional>

#include "drums/drum_cells.h"
#include "midi/held_note.h"

namespace tonesmith {

class Session;
class Senders;

class DrumEdits {
public:
    DrumEdits(Session& session, Senders& senders);

    // Makes drum `drum` of `sound` current and selects it on the module (entry 17).
    void select(int sound, int drum);
    // One field of the current drum (which the module has selected already).
    void setField(int field, int value);
    // The drum clipboard: copy the current drum's tone; paste it onto the current drum.
    void copy();
    bool canPaste() const { return clipboard_.has_value(); }
    void paste();
    void initialise();
    // Sound `sound`'s enable switch on the current channel.
    void setEnable(int sound, bool on);
    // The current drum's note on the current channel, at the player's velocity; the release sends
    // the note-off of exactly that note.
    void auditionStart(int sound, int drum);
    void auditionStop();
    bool auditioning() const { return sounding_.held(); }

private:
    // Sends the tone fields of the current drum as the values given, as one batch.
    void sendTone(const drum_grid::DrumEntries& values);

    Session& session_;
    Senders& senders_;
    std::optional<drum_grid::DrumClipboard> clipboard_;
    HeldNote sounding_;
};

}  // namespace tonesmith
