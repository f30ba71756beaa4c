/*
 * Builds each note name from a twelve-entry pitch-class table plus an octave number.
 */
#include "session/option_names.h"

namespace tonesmith {
namespace {
constexpr std::array<std::string_view, 12> kPitchClasses = {
    "C ", "C# ", "D ", "D# ", "E ", "F ", "F# ", "G ", "G# ", "A ", "A# ", "B "};
}  // namespace

std::string NoteName(int note)
{
    if (note < 0 || note >= kNoteNameCount) return {};
    // The octave is note / 12 minus 2: note 61 gives "C# " and 5 - 2 = 3, so "C# 3"; note 143
    // gives "B 9".
    return std::string(kPitchClasses[static_cast<std::size_t>(note % 12)]) + std::to_string(note / 12 - 2);
}

std::array<std::string, kNoteNameCount> NoteNames()
{
    std::array<std::string, kNoteNameCount> names;
    for (int n = 0; n < kNoteNameCount; ++n) names[static_cast<std::size_t>(n)] = NoteName(n);
    return names;
}

}  // namespace tonesmith
