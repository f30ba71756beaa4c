#pragma once
// Library files: any number of items of one kind in the user's order, fixed-size records with
// nothing between them: programs ".qlp" (408), mixes ".qlm" (166), effects ".lfx" (85-byte label
// and dump, 168), sounds ".qls" (80-byte label and sound record, 240). The readers also take a
// whole bank or dump-all file of their kind. Labels are one Latin-1 byte per character. Also the
// four list files that remember which libraries a window shows; their paths keep the file
// system's bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_formats/file_records.h"

namespace tonesmith {

// ".qlp", ".qlm", ".lfx", ".qls"; empty for the global data.
std::string_view LibraryExtension(RecordKind kind);
// The kind a library extension names, without regard to case.
std::optional<RecordKind> LibraryKindOfPath(std::string_view path);
// 408, 166, 168, 240.
std::size_t LibraryRecordSize(RecordKind kind);
// Label bytes in front of each item: 85 for effects, 80 for sounds, else 0.
std::size_t LabelSize(RecordKind kind);

struct LibraryRead : RecordsRead {
    bool recognised = false;  // the path's extension or the file's length said what it is
    std::string format;       // "program library", "program bank", "dump-all file", ...
};

// The reader of the `kind` library window. A path with the kind's library extension is cut into
// library records, a tail shorter than a record reported; else a program, mix or effects bank of
// its exact length, or a dump-all file, gives that bank's records (found by the section scan).
// Effects from a bank or dump-all get the label " " + index. Anything else is not recognised:
// no records, one problem.
LibraryRead ReadLibrary(RecordKind kind, std::string_view path, std::span<const std::uint8_t> bytes);
// The same from a file (at most 64 MB of it).
LibraryRead ReadLibraryFile(RecordKind kind, const std::string& path);

// What a window says about a read, after the path: empty when nothing was refused. A read that
// kept no record gives its first complaint; one that kept some says how many records (and which
// tail) it refused and why the first was.
std::string RefusalText(const RecordsRead& read);

// Whether the window of `kind` takes a file into its list: its library extension (any case), or
// for programs, mixes and effects a file of the bank's or a dump-all's length.
bool LibraryAccepts(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize);

// Why the `kind` window does not take a file into its list (its name and size judged, nothing
// read), or empty when it does. No size: the file could not be looked at.
std::string LibraryRefusal(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize);

// ---- labels -----------------------------------------------------------------------------------

// `text` left-aligned in `width` bytes, padded with blanks; nothing when it is longer.
std::optional<std::string> PaddedLabel(std::string_view text, std::size_t width);
// " " + index in decimal, padded to 85: the label of an effect taken from a bank.
std::string EffectsIndexLabel(std::size_t index);
// The label of an effect that came as a bare dump: 85 zero bytes.
std::string EmptyEffectsLabel();
// The label a copied sound carries: its wave caption + " (" + its group caption + ")", as the
// program strip shows them, padded to 80 (cut there when longer).
std::string SoundLabel(std::string_view waveCaption, std::string_view groupCaption);
// True when a label holds anything but zero bytes and blanks.
bool HasLabelText(std::string_view label);

// An effects item as the library keeps it in memory: 83 bytes (a bare dump) or 85 + 83 (label
// and dump). Anything else is nothing.
std::optional<FileRecord> EffectsItemFromBytes(std::span<const std::uint8_t> bytes);

// ---- writers ----------------------------------------------------------------------------------

// The header a program or mix record at position k gets in a library: F0 00 00 0E 0E 00 k for
// k = 0..127, F0 00 00 0E 0E 0E k for k = 0..99; later records, and effects, keep theirs.
SysexMessage LibraryNumbered(RecordKind kind, std::size_t position, const SysexMessage& item);

// `items` in order as a library of `kind`, programs and mixes numbered as above. Each must be a
// whole item of the kind; an effect's label empty (85 zero bytes) or at most 85 bytes (padded
// with blanks), a sound's at most 80. Programs and mixes carry no label. Anything else refuses
// the whole file, naming the items that do not fit.
FileBytes LibraryBytes(RecordKind kind, std::span<const FileRecord> items);
// The same, written atomically; empty on success, else the path and what went wrong.
std::string WriteLibraryFile(RecordKind kind, const std::string& path, std::span<const FileRecord> items);

// ---- list files ---------------------------------------------------------------------------------

// "qproglib.cfg", "qmixlib.cfg", "qfxlib.cfg", "qsndlib.cfg".
std::string_view ListFileName(RecordKind kind);

// One path per line, lines ending in CR LF (a bare LF is taken as well), in list order; empty
// lines, and lines holding a zero byte (no path can), are skipped. Paths are the file's bytes,
// unchanged.
std::vector<std::string> ParseListFile(std::span<const std::uint8_t> bytes);
// Each path and CR LF. A path holding CR, LF or a zero byte cannot be kept and is refused.
FileBytes ListFileBytes(std::span<const std::string> paths);
// A missing or unreadable file is an empty list.
std::vector<std::string> ReadListFile(const std::string& path);
std::string WriteListFile(const std::string& path, std::span<const std::string> paths);

}  // namespace tonesmith
