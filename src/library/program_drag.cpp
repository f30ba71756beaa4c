/*
 * Puts a program record's bytes into drag data under one MIME type and reads them back from a
 * drop, taking only a whole program dump that starts with 0xF0 and ends with 0xF7.
 */
#include "library/program_drag.h"

#include <QByteArray>

namespace tonesmith {

std::unique_ptr<QMimeData> ProgramDragData(const SysexMessage& record)
{
    auto data = std::make_unique<QMimeData>();
    const auto& bytes = record.bytes();
    // The bytes are copied as they stand; ProgramFromDrag expects exactly this layout.
    data->setData(kProgramRecordMime,
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return data;
}

std::optional<SysexMessage> ProgramFromDrag(const QMimeData* data)
{
    if (!data || !data->hasFormat(kProgramRecordMime)) return std::nullopt;
    const QByteArray raw = data->data(kProgramRecordMime);
    if (static_cast<std::size_t>(raw.size()) != kProgramDumpLength) return std::nullopt;
    std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
    if (bytes.front() != 0xF0 || bytes.back() != 0xF7) return std::nullopt;
    return SysexMessage(std::move(bytes));
}

} // namespace tonesmith
