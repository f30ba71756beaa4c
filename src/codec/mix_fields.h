#pragma once
// The mix channel fields the mix tools edit, as data: each field's range and the texts its value
// reads in the tool windows and in the mix strip. An effect level of 100 and a pan of 7 hand the
// choice back to the channel's program, so they read as the program's ("PRG", "PR").

#include <array>
#include <string>
#include <string_view>

#include "codec/field_tables.h"

namespace tonesmith {

namespace mix_field {
inline constexpr int Program = 13;
inline constexpr int Bank = 14;
inline constexpr int Enable = 15;
inline constexpr int Volume = 16;
inline constexpr int Pan = 17;
inline constexpr int Output = 18;
inline constexpr int FxLevel = 19;
inline constexpr int Bus = 20;
inline constexpr int Octave = 21;
inline constexpr int Semitone = 22;
inline constexpr int KeyLow = 23;
inline constexpr int KeyHigh = 24;
inline constexpr int MidiIn = 25;
inline constexpr int MidiOut = 26;
inline constexpr int Last = 31;
} // namespace mix_field

struct MixToolField {
    int field;
    int minimum;
    int maximum;
    std::string_view listText; // the gang window's field list
};

// The dump's row for channel field `field` (13..31).
constexpr const BitField& MixChannelField(int field)
{
    return kMixChannelFields[static_cast<std::size_t>(field - mix_field::Program)];
}

// The field numbers above are the dump's.
static_assert(kMixChannelFields.front().field == mix_field::Program
    && kMixChannelFields.back().field == mix_field::Last);
static_assert(std::string_view(MixChannelField(mix_field::FxLevel).name) == "FX Level");
static_assert(std::string_view(MixChannelField(mix_field::Semitone).name) == "Semitone");
static_assert(std::string_view(MixChannelField(mix_field::Pan).name) == "Pan");

constexpr MixToolField ToolField(int field, std::string_view listText)
{
    return {field, MixChannelField(field).minValue, MixChannelField(field).maxValue, listText};
}

// The gang window's list, in its order; MixToolsWindow shows the first three. The tools stop the
// volume at 99; the others keep the dump's range.
inline constexpr int kMixToolVolumeMaximum = 99;
inline constexpr std::array<MixToolField, 4> kMixToolFields {{
    {mix_field::Volume, 0, kMixToolVolumeMaximum, "Chn Volume"},
    ToolField(mix_field::FxLevel, "Chn FX Level"),
    ToolField(mix_field::Semitone, "Chn Semi Tune"),
    ToolField(mix_field::Pan, "Chn Panning"),
}};

static_assert(kMixToolFields[0].minimum < kMixToolFields[0].maximum);
static_assert(kMixToolFields[3].maximum == 7, "pan 7 is the program's pan");

// The row of kMixToolFields for `field`, or -1.
int MixToolFieldIndex(int field);

// What a value reads in the tool windows ("PRG" for an effect level of 100, pan texts for pan).
std::string MixToolText(int field, int value);
// What it reads in the mix strip ("PR" for an effect level of 100).
std::string MixStripText(int field, int value);

// The mix strip's pan texts, index = value (7 = the program's pan).
inline constexpr std::array<std::string_view, 8> kMixToolPanTexts {"3<", "2<", "1<", "><", ">1", ">2", ">3", "PR"};

// Short names of the channel fields 13..31, for the edit history's menu captions.
std::string_view MixFieldName(int field);

} // namespace tonesmith
