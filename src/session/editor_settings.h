#pragma once
// The editor settings record kept in tonesmith.ini.

#include <array>
#include <cstdint>
#include <string>

namespace tonesmith {

struct EditorSettings {
    std::string ReservedText1;
    std::string ReservedText2;
    std::int16_t KeyboardInPort = 0;
    std::int16_t SysexInPort = 0;
    std::int16_t OutPort = 0;
    std::int16_t PlayChannel = 0;
    std::int16_t JoystickCtrlX = 0;
    std::int16_t JoystickCtrlY = 0;
    bool KeyboardInEnabled = false;
    bool SysexInEnabled = false;
    bool OutEnabled = false;
    std::int16_t GlobalTransmitChannel = 0;
    std::array<std::int16_t, 4> BankInterval{20, 50, 10, 10};
    std::string ModelChoice;  // stored as text, read as a number
    std::int16_t ProgramSelectByHand = 0;
    std::string PatchNameFilePath;

    friend bool operator==(const EditorSettings&, const EditorSettings&) = default;
};

// Which BankInterval paces a bank of each kind ("Preset and Card Banks", 1, has no transfer here).
inline constexpr int kProgramBankInterval = 0;
inline constexpr int kMixBankInterval = 2;
inline constexpr int kEffectBankInterval = 3;

// The pause between two items of a bank, in ms; never below 20, whatever the file says.
inline int BankPacingMs(const EditorSettings& settings, int interval)
{
    const int ms = settings.BankInterval[static_cast<std::size_t>(interval)];
    return ms < 20 ? 20 : ms;
}

}  // namespace tonesmith
