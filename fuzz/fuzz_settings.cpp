// Arbitrary bytes as each of the three settings files (tonesmith.ini, oxw.ini, DrumKit.ini),
// through the text readers the file functions hand the file's bytes to.
// Besides memory errors it traps when a value read lies outside what its record allows, or when a
// record read does not survive being written and read again (what the editor writes at exit is
// what it reads at the next start).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/settings_text.h"

namespace {

using namespace tonesmith;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void Settings(std::string_view bytes)
{
    const EditorSettings read = SettingsFromText(bytes);
    Check(read == SettingsFromText(bytes.substr(0, kSettingsReadLimit)));
    for (const BoolSpelling spelling : {BoolSpelling::Capitalised, BoolSpelling::LowerCase}) {
        const std::string written = SettingsToText(read, spelling);
        // Texts longer than the read limit lose their tail by design.
        if (written.size() <= kSettingsReadLimit)
            Check(SettingsFromText(written) == read);
    }
}

void Placement(std::string_view bytes, int screenHeight, int screenWidth)
{
    const PlacementToApply read = PlacementFromText(bytes);
    const MainWindowPlacement placement{read.top.value_or(0), read.left.value_or(0), read.height.value_or(0),
                                        read.width.value_or(0)};
    const PlacementToApply again = PlacementFromText(PlacementToText(placement));
    Check(again.top == placement.top && again.left == placement.left && again.height == placement.height &&
          again.width == placement.width);

    const PlacementToApply allowed = PlacementAllowed(read, screenHeight, screenWidth);
    Check(!allowed.top || (allowed.top == read.top && *allowed.top >= 0 && *allowed.top < screenHeight / 2));
    Check(!allowed.left || (allowed.left == read.left && *allowed.left >= 0 && *allowed.left < screenWidth / 2));
    Check(!allowed.height || (allowed.height == read.height && *allowed.height > 3000));
    Check(!allowed.width || (allowed.width == read.width && *allowed.width > 3000));
}

void DrumKit(std::string_view bytes)
{
    const DrumKitTable read = DrumKitFromText(bytes);
    for (std::size_t p = 0; p < kDrumPadCount; ++p) {
        Check(read.notes[p] >= 0 && read.notes[p] <= 127);
        Check(read.channels[p] >= 0 && read.channels[p] <= 15);
        Check(read.names[p].find('\n') == std::string::npos);
    }
    Check(DrumKitFromText(DrumKitToText(read)) == read);
}

void Numbers(std::string_view bytes)
{
    const auto value = LenientNumber(bytes);
    const std::int16_t rounded = LenientInt16(bytes);
    if (!value)
        Check(rounded == 0);
    else if (std::isfinite(*value) && std::fabs(*value) < 30000)
        Check(rounded == static_cast<std::int16_t>(std::lround(*value)) || std::fabs(*value - std::trunc(*value)) == 0.5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Settings(bytes);
    // Screen sizes from the first bytes, so odd screens are tried too.
    const int height = size > 1 ? (data[0] << 8 | data[1]) * 4 : 11520;
    const int width = size > 3 ? (data[2] << 8 | data[3]) * 4 : 15360;
    Placement(bytes, height, width);
    DrumKit(bytes);
    Numbers(bytes.substr(0, 64));
    return 0;
}
