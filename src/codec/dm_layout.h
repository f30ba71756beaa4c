#pragma once
// The DM4/DM5 drum module's own SysEx: the 343-byte program buffer, the 69-byte trigger setup, the
// requests for them, their checksums and the 412-byte ".dms" file that holds both. Positions are
// 1-based within a message, as the module's documentation counts them; every table below drives
// reading, writing and the checks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonesmith::dm {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kProgramLength = 343;
inline constexpr std::size_t kSetupLength = 69;
inline constexpr std::size_t kFileLength = kSetupLength + kProgramLength;
inline constexpr int kPadCount = 14;
inline constexpr int kTriggerCount = 12;
inline constexpr int kTriggerValueCount = 5;

// The program buffer.
inline constexpr int kNamePosition = 8;
inline constexpr int kNameLength = 14;
inline constexpr int kRootPosition = 22;
inline constexpr int kRootMaximum = 67;
inline constexpr int kProgramSumFirst = 8;
inline constexpr int kProgramSumLast = 341;
inline constexpr int kProgramChecksum = 342;
// Pads hold note - 36; the slider offers 0..60, a byte above 91 would be a note above 127.
inline constexpr int kPadNoteOffset = 36;
inline constexpr int kPadSliderMaximum = 60;
inline constexpr int kPadStoredMaximum = 127 - kPadNoteOffset;
// Pads 1..12 at 25..36, pads 13 and 14 ahead of them at 23 and 24.
inline constexpr std::array<int, kPadCount> kPadPositions = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 23, 24};

// The trigger setup.
inline constexpr int kSetupSumFirst = 8;
inline constexpr int kSetupSumLast = 67;
inline constexpr int kSetupChecksum = 68;

// One of a trigger's five values: where trigger t keeps it is first + stride * t.
struct TriggerValueRow {
    const char* label; // column label
    const char* tooltip; // panel tooltip
    const char* control; // the trigger window's slider
    int first;
    int stride;
    int maximum;
};
inline constexpr std::array<TriggerValueRow, kTriggerValueCount> kTriggerValues = {{
    {"Gain", "Gain", "TRgain", 8, 1, 127},
    {"Curve", "Curve", "TRvc", 20, 4, 127},
    {"CrossT", "Cross Talk", "TRct", 21, 4, 127},
    {"Noise", "Noice Floor", "TRnf", 22, 4, 127},
    {"Decay", "Decay", "TRdc", 23, 4, 127},
}};
constexpr int TriggerPosition(int trigger, int value)
{
    return kTriggerValues[static_cast<std::size_t>(value)].first
        + kTriggerValues[static_cast<std::size_t>(value)].stride * trigger;
}

// Requests and the module's own opcodes.
inline constexpr int kGetProgram = 0x41;
inline constexpr int kGetSetup = 0x45;
inline constexpr int kProgramDump = 0x40;
inline constexpr int kSetupDump = 0x44;
inline constexpr int kModelCount = 3; // "DM 4 ", "DM 5", "DM PRO"
inline constexpr std::array<const char*, kModelCount> kModelNames = {"DM 4 ", "DM 5", "DM PRO"};
inline constexpr int kModelDm5 = 1;
int ModelByte(int modelIndex); // 6 for DM 4, 0x13 for DM 5 and DM PRO
// F0 00 00 0E model channel opcode F7.
Bytes Request(int modelIndex, int channel, int opcode);

// What a message from the drum module is. Program and setup are whole: exact length, F0 ... F7
// and data bytes below 0x80, so a held message is always one the module can take back.
enum class Kind { Other, Identity, Program, Setup };
Kind Classify(std::span<const std::uint8_t> message);

// Sum of the bytes first..last (1-based), masked with 0x7F.
int Checksum(std::span<const std::uint8_t> message, int first, int last);
// The message with its checksum recomputed (a program buffer or a setup; others unchanged).
void Reseal(Bytes& message);
bool ChecksumRight(std::span<const std::uint8_t> message);

// Program buffer fields. Name characters outside 32..126 are dropped; the name is cut or padded
// with blanks to 14.
std::string Name(std::span<const std::uint8_t> program);
void SetName(Bytes& program, std::string_view name);
int PadStored(std::span<const std::uint8_t> program, int pad);
// The note a pad plays; none for a byte above 91.
std::optional<int> PadNote(std::span<const std::uint8_t> program, int pad);
void SetPadStored(Bytes& program, int pad, int stored); // limited to 0..60
int Root(std::span<const std::uint8_t> program);
void SetRoot(Bytes& program, int root); // limited to 0..67
int TriggerValue(std::span<const std::uint8_t> setup, int trigger, int value);
void SetTriggerValue(Bytes& setup, int trigger, int value, int byte); // limited to the row's range

// The ".dms" file: the setup, then the program buffer, both with fresh checksums. Empty unless
// both are held whole.
Bytes BuildFile(const Bytes& setup, const Bytes& program);
struct FileContents {
    Bytes setup;
    Bytes program;
    std::string problem; // empty when the file is good
};
FileContents ReadFile(std::span<const std::uint8_t> file);

// DMedit.ini: the five values, then the names of the two ports so a changed device list does not
// send the DM's SysEx elsewhere.
struct Settings {
    bool useKeyboardIn = false;
    int inPort = 0;
    int outPort = 0;
    int channel = 0;
    int model = kModelDm5;
    std::string inName;
    std::string outName;
};
inline constexpr const char* kSettingsHeader = "[DMEdit Settings]";
std::string FormatSettings(const Settings& settings);
// Lenient: missing or unreadable lines keep their defaults; values out of range are limited.
Settings ParseSettings(std::string_view text);

} // namespace tonesmith::dm
