#pragma once
// Front-panel addresses of every editable parameter, as the parameter-edit message names them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "codec/program_data.h"

namespace tonesmith {

struct EditAddress {
    std::int16_t function = 0;
    std::int16_t page = 0;
    std::int16_t pot = 0;

    constexpr bool isZero() const { return function == 0 && page == 0 && pot == 0; }
    friend constexpr bool operator==(const EditAddress&, const EditAddress&) = default;
};

// Sound parameters by `SoundParams` field (0..120), exactly as tabled: an all-zero entry
// (field 1 "Voice Group", field 120) means the field has no address of its own.
const std::array<EditAddress, kSoundFieldCount>& SoundAddressTable();
// Short parameter name of a sound field ("Filter Frq"), empty for field 120 or out of range.
std::string_view SoundFieldName(int field);
// Short name of a drum entry ("Mute Group"), empty outside 2..17.
std::string_view DrumEntryName(int entry);

// Lookups; nothing when the parameter has no address or the index is out of range.
std::optional<EditAddress> SoundAddress(int field);        // all-zero entries have no address
std::optional<EditAddress> DrumAddress(int entry);         // entries 2..17, page always 0
std::optional<EditAddress> MixChannelAddress(int field);   // `MixChannel` fields 13..31
std::optional<EditAddress> GlobalAddress(int entry);       // `GlobalData` 1..19, 14 and 15 none

inline constexpr int kDrumAddressFirst = 2;
inline constexpr int kDrumAddressLast = 17;
inline constexpr int kDrumSelectEntry = 17;  // value = drum number 0..9
inline constexpr int kMixAddressFirst = 13;
inline constexpr int kMixAddressLast = 31;
inline constexpr int kGlobalEntryFirst = 1;
inline constexpr int kGlobalEntryLast = 19;

}  // namespace tonesmith
