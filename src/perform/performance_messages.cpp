#include "perform/performance_messages.h"

#include <algorithm>

#include "midi/midi_link.h"
#include "session/session.h"

namespace tonesmith {

namespace {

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

} // namespace

void SendController(Session& session, int channel, int controller, int value)
{
    if (session.Link) session.Link->SendShort(kController + Channel(channel), Data(controller), Data(value));
}

void SendChannelPressure(Session& session, int channel, int pressure)
{
    if (session.Link) session.Link->SendShort(kChannelPressure + Channel(channel), Data(pressure), 0);
}

void SendPitchBend(Session& session, int channel, int msb)
{
    if (session.Link) session.Link->SendShort(kPitchBend + Channel(channel), 0, Data(msb));
}

} // namespace tonesmith
