/*
 * Builds, checks, classifies, rewrites and prints SysEx messages, and cuts a raw byte stream into
 * separate messages. withFamilyHeader and retargeted write the same seven-byte family header.
 * dumpKind recognises a dump only when both its opcode and its exact length match.
 */
#include "codec/sysex_message.h"

#include <algorithm>
#include <cstdio>

namespace tonesmith {

SysexMessage SysexMessage::withFamilyHeader(int op, int number, std::span<const std::uint8_t> data)
{
    // Masking keeps the header bytes below 0x80. For example, number 130 becomes 2.
    std::vector<std::uint8_t> b{0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(op & 0x7F),
                                static_cast<std::uint8_t>(number & 0x7F)};
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0xF7);
    return SysexMessage(std::move(b));
}

bool SysexMessage::isWellFormed() const
{
    if (bytes_.size() < 2 || bytes_.front() != 0xF0 || bytes_.back() != 0xF7)
        return false;
    // Only the inner bytes are checked; the F0 and F7 framing bytes are the only ones allowed to
    // reach 0x80 or above.
    return std::all_of(bytes_.begin() + 1, bytes_.end() - 1, [](std::uint8_t b) { return b < 0x80; });
}

DumpKind SysexMessage::dumpKind() const
{
    switch (opcode()) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump:
        // Both the user and edit program opcodes share the 408-byte length. Any other length gives
        // None.
        return size() == kProgramDumpLength ? DumpKind::Program : DumpKind::None;
    case opcode::MixDump:
        return size() == kMixDumpLength ? DumpKind::Mix : DumpKind::None;
    case opcode::UserEffectsDump:
    case opcode::EditEffectsDump:
        return size() == kEffectsDumpLength ? DumpKind::Effects : DumpKind::None;
    case opcode::GlobalDump:
        return size() == kGlobalDumpLength ? DumpKind::Global : DumpKind::None;
    default:
        return DumpKind::None;
    }
}

SysexMessage SysexMessage::retargeted(int op, int number) const
{
    SysexMessage out = *this;
    // A message shorter than 8 bytes cannot hold a header plus F7, so it comes back unchanged.
    if (out.bytes_.size() < kHeaderLength + 1)
        return out;
    const std::uint8_t header[kHeaderLength] = {0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(op & 0x7F),
                                                static_cast<std::uint8_t>(number & 0x7F)};
    std::copy(std::begin(header), std::end(header), out.bytes_.begin());
    return out;
}

std::string SysexMessage::toHex() const
{
    std::string out;
    out.reserve(bytes_.size() * 3);
    char buf[4];
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // The buffer fits " XX" plus the terminating NUL.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes_[i]);
        out += buf;
    }
    return out;
}

std::vector<SysexMessage> SplitSysex(std::span<const std::uint8_t> stream)
{
    std::vector<SysexMessage> out;
    std::size_t i = 0;
    while (i < stream.size()) {
        if (stream[i] != 0xF0) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // The scan stops at F7 or at a new F0. For F0 01 F0 02 F7, the first frame is dropped and
        // only F0 02 F7 is returned. A frame with no F7 before the end of the stream is dropped.
        while (j < stream.size() && stream[j] != 0xF7 && stream[j] != 0xF0)
            ++j;
        if (j < stream.size() && stream[j] == 0xF7) {
            out.push_back(SysexMessage::fromSpan(stream.subspan(i, j - i + 1)));
            i = j + 1;
        } else {
            i = j;  // unterminated frame: resync at the next F0
        }
    }
    return out;
}

}  // namespace tonesmith
