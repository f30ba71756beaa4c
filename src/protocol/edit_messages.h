#pragma once
// Parameter-edit messages F0 00 00 0E 0E 10 b1 b2 b3 v F7, built from an explicit context.
// Each builder returns the 11-byte message, or nothing when the parameter has no address or
// an argument lies outside what the message can carry. Storing and sending is the caller's.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/program_layout.h"
#include "codec/sysex_message.h"
#include "protocol/address_tables.h"

namespace tonesmith {

// Top two bits of b1.
enum class EditMode { Global = 0, Mix = 1, Program = 2, Effects = 3 };

// One parameter edit before encoding. Values outside -127..127 are clamped to that range:
// the message carries seven bits and a sign.
struct ParameterEdit {
    EditMode mode = EditMode::Global;
    int function = 0;  // 0..31
    int group = 0;     // 0..3: sound, or effect send
    int page = 0;      // 0..31, or the character position of a name
    int channel = 0;   // 0..15
    int pot = 0;       // 0..3
    int value = 0;

    friend bool operator==(const ParameterEdit&, const ParameterEdit&) = default;
};

std::optional<SysexMessage> ParameterEditMessage(const ParameterEdit& edit);
// The edit an 11-byte parameter-edit message carries (the module's side); nothing for any other message.
std::optional<ParameterEdit> ParseParameterEdit(const SysexMessage& message);

// The value byte and sign bit of `value`: v = value + 128 with the sign set for negatives.
struct EncodedValue {
    std::uint8_t byte = 0;
    bool negative = false;
};
EncodedValue EncodeEditValue(int value);

// `SetSoundParam`: nothing for fields without an address (fields 1 and 120) nor for field 0,
// which changes only through SoundTypeMessage.
std::optional<SysexMessage> SoundParamMessage(int channel, int sound, int field, int value);
// `SetVoiceGroup`: field 1, which has no table address of its own.
std::optional<SysexMessage> VoiceGroupMessage(int channel, int sound, int value);
// `SetSoundType`: 1 makes the sound a drum set, 0 a keyboard sound.
std::optional<SysexMessage> SoundTypeMessage(int channel, int sound, int type);
// `SetSoundEnable`: field 120; the address depends on what the sound is now.
std::optional<SysexMessage> SoundEnableMessage(int channel, int sound, bool soundIsDrumSet, int value);
// `SetDrumParam`: entries 2..17; entry 17 selects drum `value` (0..9) on the module.
std::optional<SysexMessage> DrumParamMessage(int channel, int sound, int entry, int value);
// `SetMixParam`: `MixChannel` fields 13..31 of mix channel `channel`.
std::optional<SysexMessage> MixParamMessage(int channel, int field, int value);
// `SetMixLevelParam`: pot 1 the "FX Prg Channel" flag, pot 3 the mix effects channel.
std::optional<SysexMessage> MixLevelMessage(int channel, int pot, int value);
// `SetGlobalParam`: `GlobalData` entries 1..19 (14 and 15 have no address).
std::optional<SysexMessage> GlobalParamMessage(int entry, int value);

// Names travel one character per message, positions 0..9; a stored character is code - 32
// (NameCharValue).
inline constexpr int kNameCharacters = 10;
// `SendProgramName`, one position; the function depends on whether the current sound is a drum set.
std::optional<SysexMessage> ProgramNameMessage(int channel, bool currentSoundIsDrumSet, int position,
                                               int storedChar);
// All ten positions in order; shorter names are padded with blanks, longer ones cut.
// Empty when the channel is out of range.
std::vector<SysexMessage> ProgramNameMessages(int channel, bool currentSoundIsDrumSet, std::string_view name);
// `SendMixName`.
std::optional<SysexMessage> MixNameMessage(int position, int storedChar);
std::vector<SysexMessage> MixNameMessages(std::string_view name);

}  // namespace tonesmith
