#pragma once
// A name or label as the windows show it. The codec's names are Latin-1 (codes 96..127 come out as
// bytes 128..159); codes without a glyph show as the one mark of ShownText, in every window.

#include <QString>

#include <string_view>

#include "codec/program_layout.h"

namespace tonesmith {

inline QString DisplayName(std::string_view text)
{
    const std::string shown = ShownText(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace tonesmith
