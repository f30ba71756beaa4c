/*
 * Sends one record chosen in the organize window to the module. An effect's label is skipped
 * first, and the rest must pass as a whole item of its kind. The item is then retargeted to the
 * edit buffer the work mode selects, stored as the session's copy, sent over the link, and its
 * view is refreshed. Whether a transfer is running decides two things: which link call sends the
 * dump, and whether the receive mode drops back to Normal afterwards.
 */
#include "library/organize_dump.h"

#include <algorithm>

#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "session/session.h"

namespace tonesmith {

namespace {

bool MixMode(const Session& s)
{
    // Both the mix mode and its program-edit variant count as mix mode when choosing edit buffers.
    return s.WorkMode == WorkMode::Mix || s.WorkMode == WorkMode::MixProgramEdit;
}

void Send(Session& s, const SysexMessage& dump, bool transfer)
{
    // Without a link nothing goes out, but the callers still store the session copy and refresh
    // the views.
    if (!s.Link) return;
    // While a transfer runs, the dump goes through SendSysex; otherwise it goes through SendDump.
    if (transfer)
        s.Link->SendSysex(dump);
    else
        s.Link->SendDump(dump);
}

} // namespace

bool OrganizeTransferRunning(const Session& session)
{
    // Any receive mode other than these three counts as a transfer waiting for answers.
    return session.ReceiveMode != receive_mode::Normal && session.ReceiveMode != receive_mode::Refreshing
        && session.ReceiveMode != receive_mode::Off;
}

int OrganizeProgramBuffer(const Session& session)
{
    // Example: channel 3 in mix mode gives buffer 4; channel 20 is clamped to 15 and gives 16.
    // Program mode gives 0.
    return MixMode(session) ? std::clamp(session.CurrentChannel, 0, 15) + 1 : 0;
}

int OrganizeEffectsBuffer(const Session& session)
{
    return MixMode(session) ? 1 : 0;
}

bool DumpOrganizeRecord(Session& session, RecordKind kind, std::span<const std::uint8_t> record,
    const std::function<void(int channel)>& markLoaded)
{
    const std::size_t labelSize = kind == RecordKind::Effects ? kEffectsLabelLength : 0;
    // A record too short to hold an effect's label is refused before anything in the session
    // changes.
    if (record.size() < labelSize) return false;
    const auto item = record.subspan(labelSize);
    if (!IsWholeItem(kind, item)) return false;
    const bool transfer = OrganizeTransferRunning(session);
    const SysexMessage message = SysexMessage::fromSpan(item);
    switch (kind) {
    case RecordKind::Program: {
        // Clamped the same way as in OrganizeProgramBuffer, so the stored slot matches the buffer
        // number in the dump.
        const int ch = std::clamp(session.CurrentChannel, 0, 15);
        const SysexMessage dump = message.retargeted(opcode::EditProgramDump, OrganizeProgramBuffer(session));
        session.ChannelProgramDump[static_cast<std::size_t>(ch)] = dump;
        if (markLoaded) markLoaded(ch);
        Send(session, dump, transfer);
        // The receive mode is reset only when no transfer runs, so a running bank receive keeps
        // its mode.
        if (!transfer) session.ReceiveMode = receive_mode::Normal;
        if (session.Dispatcher) session.Dispatcher->ShowProgramDump();
        return true;
    }
    case RecordKind::Mix:
        session.MixDump = message.retargeted(opcode::MixDump, kEditMixNumber);
        Send(session, session.MixDump, transfer);
        if (!transfer) session.ReceiveMode = receive_mode::Normal;
        if (session.History) session.History->clear(HistoryBuffer::Mix);
        // A mix from a bank file is no user mix: the user bank copy stays as it is.
        if (session.Dispatcher) session.Dispatcher->ShowMixDump();
        return true;
    case RecordKind::Effects:
        session.EffectsDump = message.retargeted(opcode::EditEffectsDump, OrganizeEffectsBuffer(session));
        Send(session, session.EffectsDump, transfer);
        if (!transfer) session.ReceiveMode = receive_mode::Normal;
        if (session.History) session.History->clear(HistoryBuffer::Effects);
        if (session.Dispatcher) session.Dispatcher->RereadEffects();
        return true;
    // Any other kind is refused, and nothing is stored or sent.
    default:
        return false;
    }
}

} // namespace tonesmith
