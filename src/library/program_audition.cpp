#include "library/program_audition.h"

#include <algorithm>

#include "codec/program_layout.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "shell/session.h"

namespace tonesmith {

bool AuditionProgram(Session& session, const SysexMessage& record, const std::function<void(int channel)>& markLoaded)
{
    if (session.Link)
        for (int ch = 0; ch < 16; ++ch)
            session.Link->SendShort(0xB0 | ch, 123, 0);
    if (record.size() != kProgramDumpLength) return false;
    const int ch = std::clamp(session.CurrentChannel, 0, 15);
    int number = 0;
    if (session.WorkMode == WorkMode::MixProgramEdit) {
        number = ch + 1;
        if (markLoaded) markLoaded(ch);
    }
    const SysexMessage dump = record.retargeted(opcode::EditProgramDump, number);
    session.ChannelProgramDump[static_cast<std::size_t>(ch)] = dump;
    if (session.Link) session.Link->SendDump(dump);
    session.ReceiveMode = receive_mode::Normal;
    if (session.Dispatcher) session.Dispatcher->ShowProgramDump();
    return true;
}

}  // namespace tonesmith
