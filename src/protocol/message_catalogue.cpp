/*
 * Builds the request messages that ask the module for its identity, its edit buffers, its global
 * data and stored user programs, mixes and effects. Also builds the mode-select message and reads
 * the version out of an identity reply. Most requests are the family header with an opcode, a
 * number byte and no payload. RequestMessage dispatches on a request kind given either as the enum
 * or as a raw integer.
 */
#include "protocol/message_catalogue.h"

#include <cstdint>
#include <span>

namespace tonesmith {

namespace {

// Header, opcode and number byte only, with an empty payload.
SysexMessage Request(int op, int number)
{
    return SysexMessage::withFamilyHeader(op, number, std::span<const std::uint8_t>{});
}

bool InRange(int value, int first, int last) { return value >= first && value <= last; }

}  // namespace

SysexMessage IdentityRequest() { return SysexMessage{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}; }

std::optional<SysexMessage> EditProgramRequest(int channel)
{
    if (!InRange(channel, 0, 15))
        return std::nullopt;
    // The edit program is requested by channel plus one, so channel 0 goes out as 1 and channel 15
    // as 16.
    return Request(opcode::EditProgramRequest, channel + 1);
}

SysexMessage EditMixRequest() { return Request(opcode::MixRequest, kEditMixNumber); }

SysexMessage EditEffectsRequest() { return Request(opcode::EditEffectsRequest, 1); }

// Built byte by byte because the global request has no number byte after the opcode.
SysexMessage GlobalRequest() { return SysexMessage{0xF0, 0x00, 0x00, 0x0E, 0x0E, opcode::GlobalRequest, 0xF7}; }

std::optional<SysexMessage> UserProgramRequest(int program)
{
    if (!InRange(program, 0, 127))
        return std::nullopt;
    return Request(opcode::UserProgramRequest, program);
}

std::optional<SysexMessage> UserMixRequest(int mix)
{
    // User mixes run below kEditMixNumber, the number EditMixRequest uses, so a user mix never
    // asks for the edit mix.
    if (!InRange(mix, 0, kEditMixNumber - 1))
        return std::nullopt;
    return Request(opcode::MixRequest, mix);
}

std::optional<SysexMessage> UserEffectsRequest(int effects)
{
    if (!InRange(effects, 0, 127))
        return std::nullopt;
    return Request(opcode::UserEffectsRequest, effects);
}

std::optional<SysexMessage> RequestMessage(RequestKind kind, int number)
{
    switch (kind) {
    case RequestKind::Identity:
        return IdentityRequest();
    case RequestKind::EditProgram:
        return EditProgramRequest(number);
    case RequestKind::EditMix:
        return EditMixRequest();
    case RequestKind::EditEffects:
        return EditEffectsRequest();
    case RequestKind::Global:
        return GlobalRequest();
    case RequestKind::UserProgram:
        return UserProgramRequest(number);
    case RequestKind::UserMix:
        return UserMixRequest(number);
    case RequestKind::UserEffects:
        return UserEffectsRequest(number);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

std::optional<SysexMessage> RequestMessage(int kind, int number)
{
    // Checks the raw integer against the number of kinds before casting, so an out-of-range kind
    // gives nothing.
    if (!InRange(kind, 0, kRequestKindCount - 1))
        return std::nullopt;
    return RequestMessage(static_cast<RequestKind>(kind), number);
}

SysexMessage ModeSelectMessage(int mode)
{
    // Any mode other than kProgramMode is sent as kMixMode.
    return Request(opcode::ModeSelect, mode == kProgramMode ? kProgramMode : kMixMode);
}

std::optional<std::string> ParseIdentityVersion(const SysexMessage& reply)
{
    // F0 7E <device> 06 02 <maker 00 00 0E> <family 2> <member 2> <version 4> F7: the version is
    // bytes 13..16 (1-based), so the reply needs at least 17 bytes to hold them before its F7.
    // Checking 06 02 keeps other universal messages (sample dumps, ...) from passing as replies.
    if (!reply.isIdentityReply() || reply.size() < 17 || !reply.isWellFormed())
        return std::nullopt;
    if (reply[1] != 0x7E || reply[3] != 0x06 || reply[4] != 0x02)
        return std::nullopt;
    std::string version;
    // Zero-based indices 12..15 hold the four version bytes, which are copied as characters.
    for (std::size_t i = 12; i < 16; ++i)
        version += static_cast<char>(reply[i]);
    return version;
}

std::string DottedVersion(const std::string& version)
{
    // A four-character version such as "0105" becomes "01.05"; a version of any other length is
    // returned unchanged.
    if (version.size() != 4)
        return version;
    return version.substr(0, 2) + "." + version.substr(2, 2);
}

}  // namespace tonesmith
