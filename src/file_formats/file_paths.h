#pragma once
// Extensions and file names of paths, compared as the editor has always compared them: the
// extension without regard to (ASCII) case, the bytes of the path otherwise as they are.

#include <string_view>

namespace tonesmith {

// True when `path` ends in `extension` (".qlp"), ignoring ASCII case. An empty extension never matches.
bool HasExtension(std::string_view path, std::string_view extension);

// The part after the last '/'.
std::string_view FileNameOf(std::string_view path);

}  // namespace tonesmith
