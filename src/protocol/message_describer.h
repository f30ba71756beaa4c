#pragma once
// Any MIDI message in words, for the MIDI monitor and the request time-outs: the module family's
// requests, dumps (number and name), mode selects and parameter edits (the parameter's name from
// the address tables), the identity request and reply, channel messages with note and controller
// names, system messages and other makers' SysEx. Plain data in, text out; never throws.

#include <cstdint>
#include <span>
#include <string>

#include "codec/sysex_message.h"

namespace tonesmith {

// What a message is, for the monitor's kind filter.
enum class MessageKind : std::uint8_t {
    Request,
    Dump,
    Edit,
    ModeSelect,
    Identity,
    ForeignSysex, // SysEx of another maker or an unknown opcode of the family
    Broken, // not a whole message: no F7, a data byte above 0x7F, cut short
    Note, // note on, note off, poly pressure
    Controller,
    ProgramChange,
    OtherChannel, // channel pressure, pitch bend
    System, // system common and real time
};
inline constexpr int kMessageKindCount = 12;
// "Request", "Dump", ... as the monitor's kind list shows them.
std::string_view MessageKindName(MessageKind kind);

// What the describer needs from the editor's state: the effect configuration names the effect
// edits (-1: unknown, every configuration's name is given).
struct DescribeContext {
    int effectConfiguration = -1;
};

struct MessageDescription {
    MessageKind kind = MessageKind::Broken;
    int channel = -1; // 0..15 for channel messages and channel-addressed edits, else -1
    std::string text;
};

// Kind and channel only: cheap enough for every message the monitor filters.
MessageDescription ClassifyMessage(std::span<const std::uint8_t> bytes);
MessageDescription DescribeMessage(std::span<const std::uint8_t> bytes, const DescribeContext& context = {});

// What a request asks for, as the status bar names it ("Program Chn 5", "Current Mix", "User FX 3");
// an identity request waits for the "Identity Reply", anything else for an "Answer".
std::string RequestCaption(const SysexMessage& request);

// The maker of a SysEx message by its identifier ("Roland", "Universal Non-Real Time"), or the
// identifier in hex when the table does not know it.
std::string SysexMakerName(std::span<const std::uint8_t> bytes);

} // namespace tonesmith
