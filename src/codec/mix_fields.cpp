/*
 * Maps mix channel field numbers to three things: their row in the gang window's tool field list,
 * the text a value reads as in the tool windows or the mix strip, and a short field name. The
 * strip text defers to the tool text for every field except an effect level of 100, which it
 * shortens.
 */
#include "codec/mix_fields.h"

namespace tonesmith {

namespace {

constexpr int kProgramsOwnFxLevel = 100;

// Indexed by field minus mix_field::Program, so the 19 entries cover fields 13..31: field 13 reads
// "Program" and 31 reads "Controllers".
constexpr std::array<std::string_view, mix_field::Last - mix_field::Program + 1> kFieldNames {"Program", "Bank",
    "Enable", "Volume", "Pan", "Output", "FX Level", "FX Bus", "Octave", "Semi Tune", "KbL", "KbH", "MIDI In",
    "MIDI Out", "MIDI Group", "Wheels", "AfterTouch", "Sustain", "Controllers"};

} // namespace

int MixToolFieldIndex(int field)
{
    // Linear search over the four-row list, so Pan (17) gives 3, while Bank (14), which has no
    // row, gives -1.
    for (std::size_t i = 0; i < kMixToolFields.size(); ++i)
        if (kMixToolFields[i].field == field) return static_cast<int>(i);
    return -1;
}

std::string MixToolText(int field, int value)
{
    if (field == mix_field::FxLevel && value == kProgramsOwnFxLevel) return "PRG";
    if (field == mix_field::Pan) {
        // A pan value outside the text table reads as empty text rather than as a number.
        if (value < 0 || value >= static_cast<int>(kMixToolPanTexts.size())) return {};
        return std::string(kMixToolPanTexts[static_cast<std::size_t>(value)]);
    }
    return std::to_string(value);
}

std::string MixStripText(int field, int value)
{
    // Only the effect level needs this shorter form, because pan 7 already reads "PR" through the
    // pan table.
    if (field == mix_field::FxLevel && value == kProgramsOwnFxLevel) return "PR";
    return MixToolText(field, value);
}

std::string_view MixFieldName(int field)
{
    if (field < mix_field::Program || field > mix_field::Last) return {};
    return kFieldNames[static_cast<std::size_t>(field - mix_field::Program)];
}

} // namespace tonesmith
