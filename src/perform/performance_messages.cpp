/*
 * Each sender builds one channel message with protocol/channel_messages.h and hands it to the
 * session's MIDI link as a short message; with no link attached the call sends nothing and reports
 * nothing.
 */
#include "perform/performance_messages.h"

#include "midi/midi_link.h"
#include "protocol/channel_messages.h"
#include "session/session.h"

namespace tonesmith {

void SendController(Session& session, int channel, int controller, int value)
{
    if (session.Link) session.Link->SendShort(ControllerMessage(channel, controller, value));
}

void SendChannelPressure(Session& session, int channel, int pressure)
{
    if (session.Link) session.Link->SendShort(ChannelPressureMessage(channel, pressure));
}

void SendPitchBend(Session& session, int channel, int msb)
{
    if (session.Link) session.Link->SendShort(PitchBendMessage(channel, msb));
}

} // namespace tonesmith
