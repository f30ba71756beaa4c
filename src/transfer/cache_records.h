#pragma once
// Reading a user-bank cache: the slot records of one kind, one after the other, either as the
// whole file or as one section of a dump-all file, found wherever it lies in that file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "midi/sysex_message.h"

namespace tonesmith {

inline constexpr std::size_t kDumpAllFileLength = 79'479;

enum class CacheSection { Programs, Mixes, Effects };

// `count` records of `recordSize` bytes: the whole of `bytes` when it is exactly that long, or the
// section of that kind in a dump-all file. Nothing for any other file.
std::optional<std::vector<SysexMessage>> ReadCacheRecords(std::span<const std::uint8_t> bytes, std::size_t recordSize,
                                                          int count, CacheSection section);

}  // namespace tonesmith
