#pragma once
// The channel messages the editor plays: notes, controllers, channel pressure and pitch bend, as the
// status and two data bytes `MidiLink::SendShort` takes. Pure builders: nothing here sends anything.
// Notes carry the caller's channel, key and velocity as they are; controllers, pressure and bend
// are limited to what the messages can carry.

namespace tonesmith {

struct ChannelMessage {
    int status = 0;
    int data1 = 0;
    int data2 = 0;

    bool operator==(const ChannelMessage&) const = default;
};

// 90+channel, key, velocity. Velocity 0 is the release some senders use in place of a note-off.
ChannelMessage NoteOnMessage(int channel, int key, int velocity);
// 80+channel, key, release velocity 0.
ChannelMessage NoteOffMessage(int channel, int key);

// B0+channel, controller, value.
ChannelMessage ControllerMessage(int channel, int controller, int value);
// D0+channel with the pressure; data2 stays 0 and the port sends only two bytes.
ChannelMessage ChannelPressureMessage(int channel, int pressure);
// E0+channel, LSB 0, MSB `msb` (64 is the middle).
ChannelMessage PitchBendMessage(int channel, int msb);

// Controller 123 ("all notes off").
inline constexpr int kAllNotesOffController = 123;

}  // namespace tonesmith
