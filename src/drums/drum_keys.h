#pragma once
// Drum-key set-up files (DrumKit.ini and the ".dms" files of "Save Drum Keys As..."): the section
// line, 16 pad names, 16 notes and 16 channels, one per line. A file is taken whole or not at all:
// anything else (a DM editor ".dms", a short file, a note above 127) is refused with the reason.

#include <optional>
#include <string>
#include <string_view>

#include "session/settings_types.h"

namespace tonesmith {

struct DrumKeysRead {
    std::optional<DrumKitTable> table;
    std::string complaint; // why the bytes are refused; empty when taken
};

DrumKeysRead ReadDrumKeys(std::string_view bytes);
// The file's text, CR LF after every line; a line break inside a name would shift every line
// after it, so names lose theirs.
std::string DrumKeysText(const DrumKitTable& table);

} // namespace tonesmith
