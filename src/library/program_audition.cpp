/*
 * Plays a library program for listening: all notes off, then the record readdressed to the edit
 * buffer, stored as the current channel's dump, sent over the link when there is one, and shown.
 */
#include "library/program_audition.h"

#include <algorithm>

#include "codec/program_layout.h"
#include "library/library_audition.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "session/session.h"

namespace tonesmith {

bool AuditionProgram(Session& session, const SysexMessage& record, const std::function<void(int channel)>& markLoaded)
{
    AllNotesOff(session);
    if (record.size() != kProgramDumpLength) return false;
    // Clamped to 0..15 so it can index the per-channel dumps.
    const int ch = std::clamp(session.CurrentChannel, 0, 15);
    int number = 0;
    if (session.WorkMode == WorkMode::MixProgramEdit) {
        // Example: channel index 2 in mix-mode program edit addresses number 3; in other modes the
        // number is 0.
        number = ch + 1;
        if (markLoaded) markLoaded(ch);
    }
    const SysexMessage dump = record.retargeted(opcode::EditProgramDump, number);
    session.ChannelProgramDump[static_cast<std::size_t>(ch)] = dump;
    if (session.Link) session.Link->SendDump(dump);
    // A bank receive or a write's read-back keeps its mode.
    if (!TransferRunning(session)) session.ReceiveMode = receive_mode::Normal;
    if (session.Dispatcher) session.Dispatcher->ShowProgramDump();
    return true;
}

}  // namespace tonesmith
