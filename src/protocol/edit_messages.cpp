/*
 * Encodes parameter edits into the family's parameter-edit system-exclusive message and decodes
 * them back. ParameterEditMessage range-checks each address part, then packs mode, function,
 * group, page, channel, pot and signed value into three address bytes and a value byte. Every
 * other builder looks up or fixes an address for one kind of parameter (sound, drum, mix, global,
 * name character) and hands it to ParameterEditMessage, so those range checks apply to all of
 * them.
 */
#include "protocol/edit_messages.h"

#include <algorithm>
#include <span>
#include <utility>
#include <cstdint>

namespace tonesmith {

namespace {

bool InRange(int value, int first, int last) { return value >= first && value <= last; }

// Functions past the last one a sound type uses address its mode page.
constexpr int kKeyboardModeFunction = 16;
constexpr int kDrumModeFunction = 9;
// Name pages: the function each sound type leaves free.
constexpr int kKeyboardNameFunction = 8;
constexpr int kDrumNameFunction = 7;
constexpr int kMixLevelFunction = 5;
constexpr int kMixNameFunction = 6;
constexpr int kSoundEnablePot = 3;
constexpr int kSoundTypeField = 0;

}  // namespace

EncodedValue EncodeEditValue(int value)
{
    // Clamps first so the magnitude fits. For example, -5 becomes byte 123 with the sign set, 5
    // stays byte 5, and 200 becomes 127.
    const int v = std::clamp(value, -127, 127);
    if (v < 0)
        return {static_cast<std::uint8_t>(v + 128), true};
    return {static_cast<std::uint8_t>(v), false};
}

std::optional<SysexMessage> ParameterEditMessage(const ParameterEdit& e)
{
    // Each part must fit the bit field it is packed into: five bits for function and page, two for
    // group and pot, four for channel. The value is not checked here because EncodeEditValue
    // clamps it.
    if (!InRange(e.function, 0, 31) || !InRange(e.group, 0, 3) || !InRange(e.page, 0, 31) ||
        !InRange(e.channel, 0, 15) || !InRange(e.pot, 0, 3))
        return std::nullopt;
    const EncodedValue v = EncodeEditValue(e.value);
    // Every byte stays below 128; the largest b3 is 15·8 + 3·2 + 1 = 127. For example, Program
    // mode (2), function 16, group 1, page 0, channel 3, pot 3, value -1 gives b1 = 80, b2 = 32,
    // b3 = 31, v = 127.
    const std::uint8_t data[4] = {
        static_cast<std::uint8_t>(static_cast<int>(e.mode) * 32 + e.function),
        static_cast<std::uint8_t>(e.group * 32 + e.page),
        static_cast<std::uint8_t>(e.channel * 8 + e.pot * 2 + (v.negative ? 1 : 0)),
        v.byte,
    };
    // b1 sits where other messages carry their number byte.
    return SysexMessage::withFamilyHeader(opcode::ParameterEdit, data[0], std::span<const std::uint8_t>(data + 1, 3));
}

std::optional<ParameterEdit> ParseParameterEdit(const SysexMessage& message)
{
    // Only the length and the opcode are checked. The fields are then read from fixed byte
    // positions 6..9.
    if (message.size() != kEditMessageLength || message.opcode() != opcode::ParameterEdit)
        return std::nullopt;
    const auto& b = message.bytes();
    const int b1 = b[6], b2 = b[7], b3 = b[8], v = b[9];
    // Reverses the packing of ParameterEditMessage. A set low bit in b3 turns v back into v - 128,
    // so v = 127 with the sign set gives -1.
    return ParameterEdit{static_cast<EditMode>((b1 >> 5) & 3), b1 & 0x1F, (b2 >> 5) & 3, b2 & 0x1F, (b3 >> 3) & 0xF,
                         (b3 >> 1) & 3, (b3 & 1) ? v - 128 : v};
}

std::optional<SysexMessage> SoundParamMessage(int channel, int sound, int field, int value)
{
    // Field 0's tabled address is the filter envelope attack's as well: sending it here would
    // change that envelope on the module. The sound type goes out through SoundTypeMessage.
    if (field == kSoundTypeField)
        return std::nullopt;
    const auto a = SoundAddress(field);
    if (!a)
        return std::nullopt;
    return ParameterEditMessage({EditMode::Program, a->function, sound, a->page, channel, a->pot, value});
}

std::optional<SysexMessage> VoiceGroupMessage(int channel, int sound, int value)
{
    // Uses the all-zero address directly, because field 1's table entry is all zero and
    // SoundAddress yields nothing for it.
    return ParameterEditMessage({EditMode::Program, 0, sound, 0, channel, 0, value});
}

std::optional<SysexMessage> SoundTypeMessage(int channel, int sound, int type)
{
    // The message goes to the mode page of the type the sound has now.
    if (type != 0 && type != 1)
        return std::nullopt;
    // Type 1 is sent to function 16 and type 0 to function 9. The value byte carries the type
    // itself.
    const int function = type == 1 ? kKeyboardModeFunction : kDrumModeFunction;
    return ParameterEditMessage({EditMode::Program, function, sound, 0, channel, 0, type});
}

std::optional<SysexMessage> SoundEnableMessage(int channel, int sound, bool soundIsDrumSet, int value)
{
    // Unlike SoundTypeMessage, the function here follows the caller's flag for what the sound is
    // now. The edit goes to pot 3 on page 0.
    const int function = soundIsDrumSet ? kDrumModeFunction : kKeyboardModeFunction;
    return ParameterEditMessage({EditMode::Program, function, sound, 0, channel, kSoundEnablePot, value});
}

std::optional<SysexMessage> DrumParamMessage(int channel, int sound, int entry, int value)
{
    const auto a = DrumAddress(entry);
    if (!a)
        return std::nullopt;
    return ParameterEditMessage({EditMode::Program, a->function, sound, a->page, channel, a->pot, value});
}

std::optional<SysexMessage> MixParamMessage(int channel, int field, int value)
{
    const auto a = MixChannelAddress(field);
    if (!a)
        return std::nullopt;
    // Mix edits carry group 0, and the channel bits name the mix channel.
    return ParameterEditMessage({EditMode::Mix, a->function, 0, a->page, channel, a->pot, value});
}

std::optional<SysexMessage> MixLevelMessage(int channel, int pot, int value)
{
    return ParameterEditMessage({EditMode::Mix, kMixLevelFunction, 0, 0, channel, pot, value});
}

std::optional<SysexMessage> GlobalParamMessage(int entry, int value)
{
    const auto a = GlobalAddress(entry);
    if (!a)
        return std::nullopt;
    // Global edits carry both group 0 and channel 0.
    return ParameterEditMessage({EditMode::Global, a->function, 0, a->page, 0, a->pot, value});
}

std::optional<SysexMessage> ProgramNameMessage(int channel, bool currentSoundIsDrumSet, int position, int storedChar)
{
    // Stored characters 0..95 correspond to codes 32..127 once NameCharValue has subtracted 32.
    if (!InRange(position, 0, kNameCharacters - 1) || !InRange(storedChar, 0, 95))
        return std::nullopt;
    const int function = currentSoundIsDrumSet ? kDrumNameFunction : kKeyboardNameFunction;
    // The character position travels in the page bits and the character in the value byte.
    return ParameterEditMessage({EditMode::Program, function, 0, position, channel, 0, storedChar});
}

std::vector<SysexMessage> ProgramNameMessages(int channel, bool currentSoundIsDrumSet, std::string_view name)
{
    std::vector<SysexMessage> out;
    for (int i = 0; i < kNameCharacters; ++i) {
        // Positions past the end of the name are sent as blanks, so "Bass" still yields ten
        // messages, the last six of them blanks.
        const char c = i < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(i)] : ' ';
        auto m = ProgramNameMessage(channel, currentSoundIsDrumSet, i, NameCharValue(c));
        if (!m)
            return {};
        out.push_back(std::move(*m));
    }
    return out;
}

std::optional<SysexMessage> MixNameMessage(int position, int storedChar)
{
    if (!InRange(position, 0, kNameCharacters - 1) || !InRange(storedChar, 0, 95))
        return std::nullopt;
    return ParameterEditMessage({EditMode::Mix, kMixNameFunction, 0, position, 0, 0, storedChar});
}

std::vector<SysexMessage> MixNameMessages(std::string_view name)
{
    std::vector<SysexMessage> out;
    for (int i = 0; i < kNameCharacters; ++i) {
        const char c = i < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(i)] : ' ';
        // Unlike ProgramNameMessages, a position that cannot be encoded is skipped, so the result
        // can hold fewer than ten messages.
        if (auto m = MixNameMessage(i, NameCharValue(c)))
            out.push_back(std::move(*m));
    }
    return out;
}

}  // namespace tonesmith
