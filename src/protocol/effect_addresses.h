#pragma once
// Edit addresses of the effect parameters, one table per configuration, and the two
// effect messages built from them.

#include <cstdint>
#include <optional>

#include "codec/sysex_message.h"

namespace tonesmith {

struct EffectAddress {
    std::int16_t send = 0;      // 0..3, the message's group bits
    std::int16_t function = 0;
    std::int16_t page = 0;
    std::int16_t pot = 0;
    friend constexpr bool operator==(const EffectAddress&, const EffectAddress&) = default;
};

// Address of `EffectsData` field `field` (11..87) in configuration 0..4; nothing for fields
// the configuration has no address for, which are stored but never sent.
std::optional<EffectAddress> EffectFieldAddress(int configuration, int field);

// `SetEffectParam`: F0 00 00 0E 0E 10, 96 + function, send x 32 + page, pot x 2 + sign, value.
std::optional<SysexMessage> EffectParamMessage(const EffectAddress& address, int value);
// The message for field `field` of configuration `configuration`, if it has an address.
std::optional<SysexMessage> EffectFieldMessage(int configuration, int field, int value);
// `SetEffectConfig`: F0 00 00 0E 0E 10 62 00, channel x 8, configuration, F7.
std::optional<SysexMessage> EffectConfigMessage(int channel, int configuration);

}  // namespace tonesmith
