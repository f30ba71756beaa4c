#pragma once
// Names of the module's waves and drum voices, by group and voice number.
// Names keep the leading blanks the editor has always shown them with.

#include <string>
#include <string_view>
#include <vector>

namespace tonesmith {

inline constexpr int kKeyboardGroupCount = 48;  // sound field 1
inline constexpr int kDrumGroupCount = 14;      // drum entry 2 (values 14, 15 have no group)

// Highest voice number of a group (field 2 / drum entry 3 go 0..this); -1 for no such group.
int KeyboardHighestVoice(int group);
int DrumHighestVoice(int group);

// Empty text for a group or voice outside the tables.
std::string KeyboardGroupName(int group);
std::string KeyboardVoiceName(int group, int voice);
std::string DrumGroupName(int group);
std::string DrumVoiceName(int group, int voice);

// Voices 0 up to the group's highest voice number, as a list box shows them.
std::vector<std::string> KeyboardVoiceNames(int group);
std::vector<std::string> DrumVoiceNames(int group);

// Wave search: the keyboard waves of all groups whose name holds `text`, compared without regard
// to case, in group and voice order. Voice 0 ("OFF") is no wave and empty names never match;
// an empty text matches nothing.
struct WaveMatch {
    int group = 0;
    int voice = 0;
    friend bool operator==(const WaveMatch&, const WaveMatch&) = default;
};
std::vector<WaveMatch> FindWaves(std::string_view text);
// How a search list shows a match: "voice (group)", the voice name without its leading blanks.
std::string WaveMatchText(const WaveMatch& match);

}  // namespace tonesmith
