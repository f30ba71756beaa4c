/*
 * Remembers the channel and key each note-on went to, so the later release sends its note-off
 * there once and then forgets the note.
 */
#include "midi/held_note.h"

#include "midi/midi_link.h"
#include "protocol/channel_messages.h"

namespace tonesmith {

void HeldNote::play(MidiLink& link, int channel, int key, int velocity)
{
    link.SendShort(NoteOnMessage(channel, key, velocity));
    channel_ = channel;
    key_ = key;
}

void HeldNote::release(MidiLink* link)
{
    if (!held()) return;
    const int channel = channel_;
    const int key = key_;
    // Cleared before sending, so a second release finds nothing held and sends nothing.
    channel_ = -1;
    key_ = -1;
    if (link) link->SendShort(NoteOffMessage(channel, key));
}

}  // namespace tonesmith
