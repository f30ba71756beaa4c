/*
 * Puts library items into the instrument's edit buffers through the session. Mix and effects
 * auditions silence all channels and check the item. They then store the retargeted dump in the
 * session, send it when a link exists, redraw through the dispatcher and clear that buffer's
 * history. A sound goes through LoadSoundRecord instead.
 */
#include "library/library_audition.h"

#include <QString>

#include "library/library_items.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "program_editor/sound_commands.h"
#include "protocol/channel_messages.h"
#include "session/session.h"

namespace tonesmith {

void AllNotesOff(Session& session)
{
    if (!session.Link) return;
    // Channels 0 to 15 cover every MIDI channel.
    for (int ch = 0; ch < 16; ++ch)
        session.Link->SendShort(ControllerMessage(ch, kAllNotesOffController, 0));
}

bool AuditionMix(Session& session, const SysexMessage& item)
{
    // Notes are silenced even when the item is then refused.
    AllNotesOff(session);
    if (!IsWholeLibraryItem(RecordKind::Mix, item)) return false;
    session.MixDump = item.retargeted(opcode::MixDump, kEditMixNumber);
    if (session.Link) session.Link->SendDump(session.MixDump);
    if (!TransferRunning(session)) session.ReceiveMode = receive_mode::Normal;
    if (session.Dispatcher) session.Dispatcher->ShowMixDump();
    if (session.History) session.History->clear(HistoryBuffer::Mix);
    return true;
}

bool AuditionEffects(Session& session, const SysexMessage& item)
{
    AllNotesOff(session);
    if (!IsWholeLibraryItem(RecordKind::Effects, item)) return false;
    // Program mode targets effects number 0, and any other mode targets number 1.
    const int number = session.WorkMode == WorkMode::Program ? 0 : 1;
    session.EffectsDump
        = SysexMessage::fromSpan(ItemBody(RecordKind::Effects, item)).retargeted(opcode::EditEffectsDump, number);
    if (session.Link) session.Link->SendDump(session.EffectsDump);
    if (!TransferRunning(session)) session.ReceiveMode = receive_mode::Normal;
    if (session.Dispatcher) session.Dispatcher->RereadEffects();
    if (session.History) session.History->clear(HistoryBuffer::Effects);
    return true;
}

bool LoadLibrarySound(Session& session, const SysexMessage& item, int sound)
{
    // No notes off here, and a missing sender or a sound outside 0..3 refuses the load.
    if (!IsWholeLibraryItem(RecordKind::Sound, item) || !session.Send || sound < 0 || sound > 3) return false;
    // The step lives until the function returns and is named by the 1-based sound, so sound 0 is
    // labelled "Library Sound 1".
    const EditHistory::Step step(
        session.History, HistoryBuffer::Program, QStringLiteral("Library Sound %1").arg(sound + 1));
    return LoadSoundRecord(session, *session.Send, ItemBody(RecordKind::Sound, item), sound);
}

} // namespace tonesmith
