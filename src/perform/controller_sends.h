#pragma once
// What the controllers window sends: slider k (A..D) moves the module's assignable controller
// whose number global entry 7 + k holds, on the channel the window's list chose (entry 0 follows
// the global transmit channel, entry n is channel n). Until a global dump has told the numbers,
// nothing is sent: a guessed 0 would be Bank Select.

#include <optional>

namespace tonesmith {

class Session;

inline constexpr int kAssignableControllerCount = 4;
// The first global entry holding an assignable controller's number (A; B..D follow).
inline constexpr int kFirstControllerEntry = 7;

// The MIDI channel (0..15) of a channel-list entry: 0 the global transmit channel, 1..16 channel n.
int ControllerChannel(const Session& session, int listEntry);

// The controller number the module gave controller k (0..3), or nothing while no global dump has
// come or the number is no MIDI data byte.
std::optional<int> AssignedController(const Session& session, int k);

// Controller k on the list entry's channel with `value` (0..127). False when nothing was sent:
// no assignment known, k out of range, or no MIDI link.
bool SendAssignableController(Session& session, int listEntry, int k, int value);

// Asks the module for its global data, so the assignments are current. While a transfer or a
// request chain owns the receive mode, its next answer must not go astray: nothing is sent and the
// last global dump stays. Returns whether the request went out.
bool RequestControllerAssignments(Session& session);

} // namespace tonesmith
