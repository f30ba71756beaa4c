#pragma once
// A program dragged out of the program librarian: the one record travels as its bytes under one
// MIME type, so the genetics window takes it without knowing the librarian. The librarian starts
// such a drag only while the session says the genetics window is ready for it.

#include <QMimeData>
#include <QString>

#include <memory>
#include <optional>

#include "codec/sysex_message.h"

namespace tonesmith {

inline const QString kProgramRecordMime = QStringLiteral("application/x-tonesmith-program");

// The drag's data for a library record.
std::unique_ptr<QMimeData> ProgramDragData(const SysexMessage& record);
// The record a drop carries; nothing unless it is a whole 408-byte program dump.
std::optional<SysexMessage> ProgramFromDrag(const QMimeData* data);

} // namespace tonesmith
