#pragma once
// Requests and small control messages the editor sends, and the identity reply it reads.
// Pure builders: nothing here sends anything.

#include <optional>
#include <string>

#include "codec/sysex_message.h"

namespace tonesmith {

// The kinds of `RequestDump`, by their number.
enum class RequestKind {
    Identity = 0,
    EditProgram = 1,  // number: mix channel 0..15 (sent as edit buffer channel + 1)
    EditMix = 2,
    EditEffects = 3,
    Global = 4,
    UserProgram = 5,  // number: 0..127
    UserMix = 6,      // number: 0..99
    UserEffects = 7,  // number: 0..127
};

inline constexpr int kRequestKindCount = 8;

// The request of `kind` (0..7); nothing when the kind or its number is out of range.
// Kinds without a number ignore it.
std::optional<SysexMessage> RequestMessage(RequestKind kind, int number = 0);
std::optional<SysexMessage> RequestMessage(int kind, int number = 0);

SysexMessage IdentityRequest();                                // F0 7E 7F 06 01 F7
std::optional<SysexMessage> EditProgramRequest(int channel);   // channel 0..15
SysexMessage EditMixRequest();
SysexMessage EditEffectsRequest();                             // mix-mode edit effects
SysexMessage GlobalRequest();                                  // 7 bytes: no number byte
std::optional<SysexMessage> UserProgramRequest(int program);   // 0..127
std::optional<SysexMessage> UserMixRequest(int mix);           // 0..99
std::optional<SysexMessage> UserEffectsRequest(int effects);   // 0..127

// `SelectMode` bytes: 0 program mode, anything else mix mode.
inline constexpr int kProgramMode = 0;
inline constexpr int kMixMode = 1;
SysexMessage ModeSelectMessage(int mode);

// The four version characters c13..c16 of a universal identity reply (e.g. "1040"),
// or nothing when the message is not an identity reply long enough to carry them.
std::optional<std::string> ParseIdentityVersion(const SysexMessage& reply);

// "1040" -> "10.40", as the captions show it.
std::string DottedVersion(const std::string& version);

}  // namespace tonesmith
