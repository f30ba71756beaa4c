/*
 * Handles files that hold exactly one program, mix or effects dump. ReadItemFile reads at most one
 * byte past the item size and hands the bytes to ReadItem, which refuses the Sound and Global
 * kinds, empty input and anything ItemFault reports. WriteItemFile runs the same checks and passes
 * WriteFileBytes either the item's bytes or a refusal. AsSavedItem only rewrites a dump's header
 * and is not part of the read and write path.
 */
#include "file_formats/item_files.h"

#include "file_formats/file_paths.h"

namespace tonesmith {

std::string_view ItemExtension(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return ".qsp";
    case RecordKind::Mix: return ".qsm";
    case RecordKind::Effects: return ".qfx";
    case RecordKind::Sound:
    case RecordKind::Global: return {};
    }
    return {};
}

std::optional<RecordKind> ItemKindOfPath(std::string_view path)
{
    // Only these three kinds are tried, so the Sound and Global kinds, which have an empty
    // extension, are never returned.
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects})
        if (HasExtension(path, ItemExtension(kind)))
            return kind;
    return std::nullopt;
}

SysexMessage AsSavedItem(RecordKind kind, const SysexMessage& dump)
{
    switch (kind) {
    case RecordKind::Program:
        // A dump that already has the edit-program opcode keeps its number; any other dump gets
        // number 0.
        return dump.retargeted(opcode::EditProgramDump, dump.opcode() == opcode::EditProgramDump ? dump.number() : 0);
    // A mix always gets kEditMixNumber, so the source's own number is dropped.
    case RecordKind::Mix: return dump.retargeted(opcode::MixDump, kEditMixNumber);
    case RecordKind::Effects:
        return dump.retargeted(opcode::EditEffectsDump, dump.opcode() == opcode::EditEffectsDump ? dump.number() : 0);
    case RecordKind::Sound:
    case RecordKind::Global: return dump;
    }
    return dump;
}

ItemRead ReadItem(RecordKind kind, std::span<const std::uint8_t> bytes)
{
    ItemRead read;
    if (kind == RecordKind::Sound || kind == RecordKind::Global) {
        read.problem = "is no single-item kind";
        return read;
    }
    if (bytes.empty()) {
        read.problem = "is empty, not a single " + std::string(KindName(kind)) + " (" +
                       std::to_string(ItemSize(kind)) + " bytes)";
        return read;
    }
    if (std::string fault = ItemFault(kind, bytes); !fault.empty()) {
        read.problem = "is not a single " + std::string(KindName(kind)) + ": " + fault;
        return read;
    }
    read.item = SysexMessage::fromSpan(bytes);
    return read;
}

ItemRead ReadItemFile(RecordKind kind, const std::string& path)
{
    // One byte more than an item is enough to tell that a file is too long.
    FileRead file = ReadFileBytes(path, ItemSize(kind) + 1);
    // rfind from position 0 tests for a "too large" prefix; only that problem is reworded with the
    // item's length, and any other is passed on as given.
    if (!file.problem.empty() && file.problem.rfind("too large", 0) == 0)
        return {std::nullopt, "is not a single " + std::string(KindName(kind)) + ": longer than " +
                                  std::to_string(ItemSize(kind)) + " bytes"};
    if (!file.problem.empty())
        return {std::nullopt, file.problem};
    return ReadItem(kind, file.bytes);
}

std::string WriteItemFile(RecordKind kind, const std::string& path, const SysexMessage& item)
{
    FileBytes file;
    // A refusal leaves file.bytes empty, so WriteFileBytes gets the reason in place of data.
    if (kind == RecordKind::Sound || kind == RecordKind::Global)
        file.refusal = std::string(KindPlural(kind)) + " are no single-item kind";
    else if (std::string fault = ItemFault(kind, item.bytes()); !fault.empty())
        file.refusal = "the " + std::string(KindName(kind)) + " is " + fault;
    else
        file.bytes = item.bytes();
    return WriteFileBytes(path, file);
}

}  // namespace tonesmith
