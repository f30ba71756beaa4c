/*
 * Compares the end of a path with an extension byte by byte, lowering only A to Z, and takes the
 * part of a path after its last slash.
 */
#include "file_formats/file_paths.h"

namespace tonesmith {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HasExtension(std::string_view path, std::string_view extension)
{
    if (extension.empty() || path.size() < extension.size())
        return false;
    // The size check above keeps this subtraction from wrapping. For "a.QLP" and ".qlp" the tail
    // is ".QLP", which matches after lowering.
    const std::string_view end = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (Lower(end[i]) != Lower(extension[i]))
            return false;
    return true;
}

std::string_view FileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    // A path without '/' comes back whole, and one ending in '/' gives an empty name.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tonesmith
