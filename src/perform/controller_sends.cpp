/*
 * Turns a controllers-window slider move into a MIDI controller message. The channel comes from
 * the list entry, and the controller number comes from the last global dump. Nothing is sent until
 * both are known and a MIDI link exists. RequestControllerAssignments refreshes that dump, but
 * only when no transfer or request chain owns the receive mode.
 */
#include "perform/controller_sends.h"

#include <algorithm>

#include "midi/midi_link.h"
#include "perform/performance_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"

namespace tonesmith {

int ControllerChannel(const Session& session, int listEntry)
{
    // Entry 5 gives channel 4; entry 0 or anything outside 1..16 falls to the global transmit
    // channel.
    if (listEntry >= 1 && listEntry <= 16) return listEntry - 1;
    // A stored 20 becomes 15, and a negative value becomes 0.
    return std::clamp<int>(session.Settings.GlobalTransmitChannel, 0, 15);
}

std::optional<int> AssignedController(const Session& session, int k)
{
    // An empty dump means no global data has come yet, so the Globals entries are not the
    // module's.
    if (k < 0 || k >= kAssignableControllerCount || session.GlobalDump.empty()) return std::nullopt;
    // Controller C (k = 2) reads global entry 9.
    const int number = session.Globals[static_cast<std::size_t>(kFirstControllerEntry + k)];
    if (number < 0 || number > 127) return std::nullopt;
    return number;
}

bool SendAssignableController(Session& session, int listEntry, int k, int value)
{
    const std::optional<int> controller = AssignedController(session, k);
    if (!controller || !session.Link) return false;
    SendController(session, ControllerChannel(session, listEntry), *controller, value);
    return true;
}

bool RequestControllerAssignments(Session& session)
{
    if (TransferRunning(session) || MidiLink::isChainMode(session.ReceiveMode)) return false;
    if (!session.Link) return false;
    // A fill in progress keeps its guard; dumps route as in the normal mode then anyway.
    if (!session.refreshing()) session.ReceiveMode = receive_mode::Normal;
    // The answer arrives later through the link; true only means the request went out.
    return session.Link->RequestDump(static_cast<int>(RequestKind::Global));
}

} // namespace tonesmith
