#pragma once
// Plain records read from the small settings files next to the program.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tonesmith {

inline constexpr int kDrumPadCount = 16;

// DrumKit.ini: pad names, note numbers (0..127) and channel indexes (0..15).
struct DrumKitTable {
    std::array<std::string, kDrumPadCount> names{};
    std::array<std::int16_t, kDrumPadCount> notes{};
    std::array<std::int16_t, kDrumPadCount> channels{};

    friend bool operator==(const DrumKitTable&, const DrumKitTable&) = default;
};

// oxw.ini: the main window's placement in twips. Twips of a large screen exceed 16 bits, hence int.
struct MainWindowPlacement {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    friend bool operator==(const MainWindowPlacement&, const MainWindowPlacement&) = default;
};

// The values of oxw.ini that may be applied; an empty one keeps the window's design value.
struct PlacementToApply {
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> height;
    std::optional<int> width;

    friend bool operator==(const PlacementToApply&, const PlacementToApply&) = default;
};

// ports.ini: the names of the three chosen ports, so a choice survives devices that come and go
// (list indexes move whenever a device is plugged in). Empty: nothing remembered.
struct RememberedPorts {
    std::string keyboardIn;
    std::string sysexIn;
    std::string out;

    friend bool operator==(const RememberedPorts&, const RememberedPorts&) = default;
};

}  // namespace tonesmith
