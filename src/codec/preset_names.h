#pragma once
// Bank, program and mix names of the module's banks. The factory banks are built in; the
// user bank starts as numbered placeholders and takes the names read from the module.

#include <array>
#include <string>
#include <string_view>

namespace tonesmith {

inline constexpr int kBankCount = 5;
inline constexpr int kUserBank = 1;
inline constexpr int kProgramsPerBank = 128;
inline constexpr int kMixesPerBank = 100;

// "GM", "UB", "P1", "P2", "P3"; empty for another bank number.
std::string_view BankName(int bank);

// A table entry: the number (two digits, three from 100), two blanks, the name.
std::string PresetEntry(int number, std::string_view name);

class PresetNames {
public:
    // Filled as FillNameTables leaves them.
    PresetNames() { FillNameTables(); }

    // Factory names in banks 0, 2, 3, 4; placeholders in the user bank.
    void FillNameTables();

    // Empty text for a number or bank outside the tables.
    const std::string& programName(int program, int bank) const;
    const std::string& mixName(int mix, int bank) const;

    // The user bank's entry becomes the number, two blanks and the 10-character name
    // (shorter names are padded with blanks, longer ones cut). False when out of range.
    bool setUserProgramName(int program, std::string_view name);
    bool setUserMixName(int mix, std::string_view name);

    const std::array<std::string, kProgramsPerBank>& programBank(int bank) const;
    const std::array<std::string, kMixesPerBank>& mixBank(int bank) const;

private:
    std::array<std::array<std::string, kProgramsPerBank>, kBankCount> programs_;
    std::array<std::array<std::string, kMixesPerBank>, kBankCount> mixes_;
};

}  // namespace tonesmith
