#pragma once
// Hearing a library program: every channel's notes off, then the program into the current
// channel's edit buffer (the channel's number in mix-mode program edit, else 0) and on screen.
// The user cache is left alone. The librarian and the genetics window share this one step.

#include <functional>

#include "codec/sysex_message.h"

namespace tonesmith {

class Session;

// The program went to the current channel; false for a record that is not a whole program dump
// (the notes still go off). In mix-mode program edit `markLoaded` hears the channel first, so its
// strip can say a library program is loaded.
bool AuditionProgram(Session& session, const SysexMessage& record, const std::function<void(int channel)>& markLoaded);

}  // namespace tonesmith
