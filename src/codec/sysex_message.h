#pragma once
// One complete SysEx message (F0 ... F7) held by value.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonesmith {

// Lengths by which received dumps are recognised.
inline constexpr std::size_t kProgramDumpLength = 408;
inline constexpr std::size_t kMixDumpLength = 166;
inline constexpr std::size_t kEffectsDumpLength = 83;
inline constexpr std::size_t kGlobalDumpLength = 31;
inline constexpr std::size_t kEditMessageLength = 11;
inline constexpr std::size_t kHeaderLength = 7;

namespace opcode {
inline constexpr int UserProgramDump = 0x00;
inline constexpr int UserProgramRequest = 0x01;
inline constexpr int EditProgramDump = 0x02;
inline constexpr int EditProgramRequest = 0x03;
inline constexpr int UserEffectsDump = 0x06;
inline constexpr int UserEffectsRequest = 0x07;
inline constexpr int EditEffectsDump = 0x08;
inline constexpr int EditEffectsRequest = 0x09;
inline constexpr int GlobalDump = 0x0A;
inline constexpr int GlobalRequest = 0x0B;
inline constexpr int ModeSelect = 0x0D;
inline constexpr int MixDump = 0x0E;
inline constexpr int MixRequest = 0x0F;
inline constexpr int ParameterEdit = 0x10;
}  // namespace opcode

inline constexpr int kEditMixNumber = 100;

enum class DumpKind { None, Program, Mix, Effects, Global };

class SysexMessage {
public:
    SysexMessage() = default;
    explicit SysexMessage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    SysexMessage(std::initializer_list<std::uint8_t> bytes) : bytes_(bytes) {}
    static SysexMessage fromSpan(std::span<const std::uint8_t> bytes)
    {
        return SysexMessage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The module family's header F0 00 00 0E 0E <opcode> <number>.
    static SysexMessage withFamilyHeader(int opcode, int number, std::span<const std::uint8_t> data);

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }

    // Framed as F0 ... F7 with 7-bit data in between.
    bool isWellFormed() const;
    // Byte 6 (1-based), or -1 when the message is too short to carry one.
    int opcode() const { return bytes_.size() >= 6 ? bytes_[5] : -1; }
    // Byte 7 (1-based), or -1.
    int number() const { return bytes_.size() >= 7 ? bytes_[6] : -1; }
    // The dump this message is, judged by opcode and exact length only.
    DumpKind dumpKind() const;
    // Universal identity reply: longer than 15 bytes, third byte 0x7F.
    bool isIdentityReply() const { return bytes_.size() > 15 && bytes_[2] == 0x7F; }

    // Same data and final F7 under a new seven-byte header.
    SysexMessage retargeted(int opcode, int number) const;

    // Upper-case two-digit hex bytes separated by single blanks.
    std::string toHex() const;

    friend bool operator==(const SysexMessage&, const SysexMessage&) = default;

private:
    std::vector<std::uint8_t> bytes_;
};

// Every F0...F7 frame in a byte stream; bytes outside any frame are skipped.
std::vector<SysexMessage> SplitSysex(std::span<const std::uint8_t> stream);

}  // namespace tonesmith
