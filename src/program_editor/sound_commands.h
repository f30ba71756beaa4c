#pragma once
// What the sound menus do to whole sounds and sections: load a sound record into a sound, copy a
// sound to the one-sound clipboard and paste it back, paste a section from another sound, and
// initialise a sound. Each goes out as one paced batch and is one step of the program's history.

#include <cstdint>
#include <span>

namespace tonesmith {

class Senders;
class Session;

// Loads a 160-byte record into sound 0..3 (which becomes `CurrentSound`): the type first when it
// differs, then a keyboard sound's voice group before its other fields, or each drum selected
// before its entries; the sound's enable last. Any other length is ignored (false).
bool LoadSoundRecord(Session& session, Senders& senders, std::span<const std::uint8_t> record, int sound);

// "&Copy Sound": replaces the clipboard with sound 0..3.
void CopySound(Session& session, int sound);
// "&Paste Sound": the clipboard's record into sound 0..3; false when the clipboard is empty.
bool PasteSound(Session& session, Senders& senders, int sound);
// "&Initilize": sound 1 of the initial program into sound 0..3.
void InitializeSound(Session& session, Senders& senders, int sound);
// "&Paste From...": the fields of `section` from sound `fromSound` into `CurrentSound`; a drum
// sound on either side, or an unknown section, does nothing.
void PasteSection(Session& session, Senders& senders, int section, int fromSound);

} // namespace tonesmith
