/*
 * Builds the patch view's texts as bytes, each line closed by CR LF, and tells whether a file path
 * lies directly in a folder once both are made absolute and resolved.
 */
#include "library/patch_texts.h"

#include <system_error>

namespace tonesmith {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AddLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append(kLineEnd);
}

// Makes the path absolute, then resolves "..", "." and links as far as they exist; on failure it
// keeps the unresolved absolute path, lexically normalised.
std::filesystem::path Resolved(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    if (ec) absolute = p;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

} // namespace

std::string PatchGridText(std::string_view title, std::span<const std::pair<std::string, std::string>> rows)
{
    std::string out;
    AddLine(out, title);
    // The empty line between the title and what follows.
    out.append(kLineEnd);
    for (const auto& [number, name] : rows) {
        out.append(number);
        out.push_back(' ');
        AddLine(out, name);
    }
    return out;
}

std::string PatchListText(std::string_view title, std::span<const std::string> entries)
{
    std::string out;
    AddLine(out, title);
    out.append(kLineEnd);
    for (const std::string& entry : entries)
        AddLine(out, entry);
    return out;
}

std::string InstrumentDefinitionText(int bank, std::string_view title, std::span<const std::string> entries)
{
    std::string out;
    AddLine(out, "[DEVICE]");
    // The bank is counted from 0 here but written from 1: bank 0 gives "BANK=1".
    AddLine(out, "BANK=" + std::to_string(bank + 1));
    AddLine(out, std::string("TITLE=OX ").append(title));
    AddLine(out, "ABBREVIATION=OX");
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // The entry's number takes two digits below 100 and three from 100, then two blanks.
        const std::size_t skip = n < 100 ? 3 : 4;
        const std::string& entry = entries[n];
        AddLine(out, std::to_string(n) + "=" + (entry.size() > skip ? entry.substr(skip) : std::string()));
    }
    return out;
}

bool LiesInFolder(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    // An empty folder contains nothing, so the answer is false without touching the file system.
    if (folder.empty()) return false;
    // The file itself may be a link; what counts is the folder its name is written into.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) absolute = file;
    return Resolved(absolute.parent_path()) == Resolved(folder);
}

} // namespace tonesmith
