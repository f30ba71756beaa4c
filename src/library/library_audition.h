#pragma once
// Hearing a library mix, effect or sound, as the program librarian hears a program: the mix goes
// to the edit mix, the effect to the edit effects (number 1 in mix mode), each shown without
// touching the user banks and starting that buffer's edit history afresh; a sound goes into a
// sound of the edit program as one undo step. Only whole items are sent, and a running transfer
// keeps its receive mode.

#include "codec/sysex_message.h"

namespace tonesmith {

class Session;
// All Notes Off on the 16 channels (controller 123, value 0).
void AllNotesOff(Session& session);

// Notes off first; false (nothing sent) for an item that is not a whole mix dump.
bool AuditionMix(Session& session, const SysexMessage& item);
// Notes off first; `item` is the 168-byte library record; false unless its dump is whole.
bool AuditionEffects(Session& session, const SysexMessage& item);
// The 240-byte sound item's record into sound 0..3 of the edit program; false when it has none.
bool LoadLibrarySound(Session& session, const SysexMessage& item, int sound);

} // namespace tonesmith
