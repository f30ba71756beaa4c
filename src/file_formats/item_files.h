#pragma once
// Single-item files: one program (".qsp"), mix (".qsm") or effects (".qfx") dump, or the same
// bytes as ".syx". A load takes only a whole message of the kind's exact length, so no stray
// 166 bytes ever reach the module as mix data; a save writes the whole message or nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/sysex_message.h"
#include "file_formats/file_records.h"

namespace tonesmith {

// ".qsp", ".qsm", ".qfx"; empty for the other kinds.
std::string_view ItemExtension(RecordKind kind);
// The item kind an item extension names (without regard to case); nothing for ".syx" or others.
std::optional<RecordKind> ItemKindOfPath(std::string_view path);

// The header an item file of `kind` carries as saved from the module's edit buffer:
// program F0 00 00 0E 0E 02 <edit number>, mix F0 00 00 0E 0E 0E 64, effects F0 00 00 0E 0E 08
// <number>. `dump` with that header; its number is kept for programs and effects when it
// already has the edit opcode, else 0.
SysexMessage AsSavedItem(RecordKind kind, const SysexMessage& dump);

struct ItemRead {
    std::optional<SysexMessage> item;  // the whole file, exactly as read
    std::string problem;               // why there is none, without the path
};

// The contents of an item file of `kind`: accepted only when the whole file is one message,
// F0, 7-bit bytes, F7, of the kind's exact length (408, 166, 83). The header's opcode and number
// are not judged.
ItemRead ReadItem(RecordKind kind, std::span<const std::uint8_t> bytes);
// The same from a file; a file that cannot be read is a problem too. Reads at most a little
// more than an item, so a huge file or an endless device is refused without being read.
ItemRead ReadItemFile(RecordKind kind, const std::string& path);

// Writes `item` as the whole file, atomically. Refuses, writing nothing, an item that is not a
// whole message of the kind's length. Empty on success; else the path, then what went wrong.
std::string WriteItemFile(RecordKind kind, const std::string& path, const SysexMessage& item);

}  // namespace tonesmith
