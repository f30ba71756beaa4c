#pragma once
// The channel messages the performance windows play: controllers, channel pressure and pitch
// bend on the MIDI output, built by midi/channel_messages.h (channel and values limited to what
// the messages can carry).

namespace tonesmith {

class Session;

void SendController(Session& session, int channel, int controller, int value);
// One D0+channel message with the pressure.
void SendChannelPressure(Session& session, int channel, int pressure);
// E0+channel, LSB 0, MSB `msb` (64 is the middle).
void SendPitchBend(Session& session, int channel, int msb);

} // namespace tonesmith
