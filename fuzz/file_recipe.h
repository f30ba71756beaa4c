#pragma once
// Whole bank, cache and dump-all files are tens of kilobytes; a fuzzer that had to invent them
// byte by byte would never get past their length checks. A recipe of a few bytes builds one
// instead: which sections, in which order, then a length change and byte patches.
//   byte 0 (recipe mode only): the number of sections (low 2 bits + 1) and a length change
//   bytes 1..4: the section kinds (0 programs, 1 effects, 2 mixes, 3 global), numbering 0x02/0x08
//               headers in the high bit
//   then pairs of (3-byte offset, value): bytes patched, offsets taken modulo the length

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/sysex_message.h"
#include "file_formats/file_records.h"

namespace tonesmith::fuzz {

inline void AppendSection(RecordKind kind, bool editHeaders, std::uint8_t seed, std::vector<std::uint8_t>& out)
{
    const std::size_t count = kind == RecordKind::Global ? 1 : BankCount(kind);
    const std::size_t data = ItemSize(kind) - kHeaderLength - 1;
    int op = UserOpcode(kind);
    if (editHeaders && kind == RecordKind::Program) op = opcode::EditProgramDump;
    if (editHeaders && kind == RecordKind::Effects) op = opcode::EditEffectsDump;
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<std::uint8_t> body(data);
        for (std::size_t i = 0; i < data; ++i) body[i] = static_cast<std::uint8_t>((seed + k * 7 + i * 13) & 0x7F);
        const SysexMessage m = SysexMessage::withFamilyHeader(op, static_cast<int>(k), body);
        out.insert(out.end(), m.bytes().begin(), m.bytes().end());
    }
}

inline std::vector<std::uint8_t> BuildFile(std::span<const std::uint8_t> recipe)
{
    std::vector<std::uint8_t> out;
    if (recipe.empty()) return out;
    static constexpr RecordKind kKinds[] = {RecordKind::Program, RecordKind::Effects, RecordKind::Mix,
                                            RecordKind::Global};
    const std::size_t sections = (recipe[0] & 3u) + 1;
    std::size_t at = 1;
    for (std::size_t s = 0; s < sections && at < recipe.size(); ++s, ++at)
        AppendSection(kKinds[recipe[at] & 3u], (recipe[at] & 0x80) != 0, recipe[at], out);
    // Length change: none, one byte less, one more, or a record's worth less.
    switch ((recipe[0] >> 2) & 3u) {
    case 1: if (!out.empty()) out.pop_back(); break;
    case 2: out.push_back(recipe[0]); break;
    case 3: out.resize(out.size() > 83 ? out.size() - 83 : 0); break;
    default: break;
    }
    for (; at + 3 < recipe.size() && !out.empty(); at += 4) {
        const std::size_t offset = (static_cast<std::size_t>(recipe[at]) << 16 | static_cast<std::size_t>(recipe[at + 1]) << 8 |
                                    recipe[at + 2]) % out.size();
        out[offset] = recipe[at + 3];
    }
    return out;
}

inline void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Every accepted record lies inside `bytes`, is whole, and is what the file holds there, after
// `labelSize` label bytes that are its label.
inline void CheckRecords(const RecordsRead& read, std::span<const std::uint8_t> bytes, std::size_t labelSize)
{
    for (const FileRecord& r : read.records) {
        const std::size_t size = ItemSize(r.kind);
        Check(r.offset <= bytes.size() && bytes.size() - r.offset >= labelSize + size);
        if (labelSize > 0)
            Check(r.label.size() == labelSize &&
                  std::equal(r.label.begin(), r.label.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.offset),
                             [](char c, std::uint8_t b) { return static_cast<unsigned char>(c) == b; }));
        if (r.kind == RecordKind::Sound) continue;
        Check(IsWholeItem(r.kind, r.message.bytes()));
        Check(std::equal(r.message.bytes().begin(), r.message.bytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.offset + labelSize)));
    }
    for (const FileProblem& p : read.problems) Check(p.offset <= bytes.size() && !p.text.empty());
}

}  // namespace tonesmith::fuzz
