#pragma once
// "Dump selected to OX" of the organize window: one source record into the module's edit buffer
// and the editor's own copy of it, shown at once. A bank receive or another transfer that is
// running keeps its receive mode and its input, so listening to an entry never cuts it short.

#include <functional>
#include <span>

#include "file_formats/file_records.h"

namespace tonesmith {

class Session;

// A bank receive, a chain or a read-back is waiting for answers: its receive mode and the SysEx
// input are left as they are.
bool OrganizeTransferRunning(const Session& session);

// The edit buffer a program goes to: the current channel's in mix mode and mix-mode program edit,
// the program-mode buffer 0 in program mode (the one the module then plays).
int OrganizeProgramBuffer(const Session& session);
// The edit effects a dump goes to: 1 in mix mode and mix-mode program edit, 0 in program mode.
int OrganizeEffectsBuffer(const Session& session);

// Sends `record` (a program or mix dump, or an effect's label and dump) to its edit buffer. False,
// and nothing sent, for a record that is not a whole item of `kind`. `markLoaded` hears the
// channel a program went to, so the main window's bank list can say "LF".
bool DumpOrganizeRecord(Session& session, RecordKind kind, std::span<const std::uint8_t> record,
    const std::function<void(int channel)>& markLoaded);

} // namespace tonesmith
