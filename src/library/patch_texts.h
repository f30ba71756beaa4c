#pragma once
// The texts of the patch view: a grid's rows or the user program names under a title, and the
// instrument-definition file sequencers read. One byte per character, every line ends in CR LF.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonesmith {

// The title, an empty line, then "column0 column1" per row.
std::string PatchGridText(std::string_view title, std::span<const std::pair<std::string, std::string>> rows);

// The title, an empty line, then one name-table entry per line in slot order.
std::string PatchListText(std::string_view title, std::span<const std::string> entries);

// "[DEVICE]", "BANK=", "TITLE=OX ", "ABBREVIATION=OX", then "n=" and entry n after its number
// (entries read "07  name" or "100  name", so the blank before the name stays).
std::string InstrumentDefinitionText(int bank, std::string_view title, std::span<const std::string> entries);

// True when `file` would lie directly in `folder`, however either is spelled ("..", links).
bool LiesInFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

} // namespace tonesmith
