#pragma once
// A name as the windows show it. The codec's names are Latin-1 (codes 96..127 come out as bytes
// 128..159), which a UTF-8 reading would turn into replacement characters.

#include <QString>

#include <string_view>

namespace tonesmith {

inline QString DisplayName(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tonesmith
