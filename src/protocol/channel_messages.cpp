/*
 * Builds the status and two data bytes of a channel message by adding the channel to the message's
 * status nibble. The note builders pass channel, key and velocity through unchanged. The
 * controller, pressure and bend builders first clamp the channel to 0..15 and each data byte to
 * 0..127.
 */
#include "protocol/channel_messages.h"

#include <algorithm>

namespace tonesmith {

namespace {

constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kController = 0xB0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchBend = 0xE0;

int Data(int v)
{
    return std::clamp(v, 0, 127);
}
int Channel(int c)
{
    return std::clamp(c, 0, 15);
}

}  // namespace

ChannelMessage NoteOnMessage(int channel, int key, int velocity)
{
    return {kNoteOn + channel, key, velocity};
}

ChannelMessage NoteOffMessage(int channel, int key)
{
    return {kNoteOff + channel, key, 0};
}

ChannelMessage ControllerMessage(int channel, int controller, int value)
{
    // For example, ControllerMessage(3, 200, -5) gives {0xB3, 127, 0}.
    return {kController + Channel(channel), Data(controller), Data(value)};
}

ChannelMessage ChannelPressureMessage(int channel, int pressure)
{
    return {kChannelPressure + Channel(channel), Data(pressure), 0};
}

ChannelMessage PitchBendMessage(int channel, int msb)
{
    return {kPitchBend + Channel(channel), 0, Data(msb)};
}

}  // namespace tonesmith
