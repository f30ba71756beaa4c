/*
 * Keeps the session's breeding history and the next seed, and moves program dumps between drags
 * and files. GeneticsBook is a direct child of the session, found or made by of(), so every window
 * shares one book. add() numbers a litter and brackets the append with two signals, so a model can
 * insert the row, and then draws the next seed. The drag helpers concatenate dumps on the way out
 * and split them with SplitSysex on the way in, keeping only program dumps. SaveProgramList sends
 * the file dialog, the overwrite question and any error text through hooks.
 */
#include "genetics/genetics_book.h"

#include <QFile>
#include <QMimeData>

#include "file_formats/dump_all.h"
#include "file_formats/file_records.h"
#include "library/program_library.h"
#include "session/session.h"

namespace tonesmith {

GeneticsBook& GeneticsBook::of(Session& session)
{
    // Only a book parented directly to the session counts. The first call makes one with the
    // session as its parent, so the session owns it.
    auto* book = session.findChild<GeneticsBook*>(QString(), Qt::FindDirectChildrenOnly);
    if (!book) book = new GeneticsBook(&session);
    return *book;
}

// The seed generator starts from std::random_device, so seeds differ from run to run. The first
// next seed is drawn at once.
GeneticsBook::GeneticsBook(QObject* parent) : QObject(parent), seeds_(std::random_device {}())
{
    nextSeed_ = seeds_();
}

std::size_t GeneticsBook::add(Litter litter)
{
    // The generation is the litter's position plus one, so generations start at 1 and have no
    // gaps.
    litter.generation = static_cast<int>(litters_.size()) + 1;
    // Emitted with the new row index before the push, so LitterHistoryModel can call
    // beginInsertRows while the size is still the old one.
    emit litterAboutToBeAdded(static_cast<int>(litters_.size()));
    litters_.push_back(std::move(litter));
    // A fresh seed is drawn after every add, including "Do" litters, which have no seed
    // themselves.
    nextSeed_ = seeds_();
    const auto row = litters_.size() - 1;
    emit litterAdded(static_cast<int>(row));
    return row;
}

void GeneticsBook::setMarked(bool on)
{
    // Emits only on a real change.
    if (marked_ == on) return;
    marked_ = on;
    emit markChanged(on);
}

QString ProgramListMimeType()
{
    return QStringLiteral("application/x-tonesmith-programs");
}
QString ProgramRecordMimeType()
{
    return QStringLiteral("application/x-tonesmith-program");
}

QByteArray EncodeProgramList(std::span<const SysexMessage> programs)
{
    QByteArray bytes;
    // Dumps are simply appended with no separators; DecodeProgramList relies on SplitSysex to find
    // the boundaries again.
    for (const SysexMessage& p : programs)
        bytes.append(reinterpret_cast<const char*>(p.bytes().data()), static_cast<qsizetype>(p.size()));
    return bytes;
}

std::vector<SysexMessage> DecodeProgramList(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    std::vector<SysexMessage> programs;
    // Messages that are not program dumps are skipped, so empty or foreign bytes give an empty
    // list.
    for (SysexMessage& m : SplitSysex(std::span(data, static_cast<std::size_t>(bytes.size()))))
        if (m.dumpKind() == DumpKind::Program) programs.push_back(std::move(m));
    return programs;
}

std::optional<QString> SaveProgramList(std::span<const SysexMessage> programs, const SaveHooks& hooks)
{
    // With nothing to save or no dialog hook, nothing is asked and nothing is written.
    if (programs.empty() || !hooks.chooseFile) return std::nullopt;
    // Exactly 128 programs save as a bank ('b'); any other count saves as a library ('l').
    const char letter = programs.size() == 128 ? 'b' : 'l';
    const SaveDialogText dialog = SaveAsBankDialog(RecordKind::Program, letter);
    FileDialogRequest request;
    request.save = true;
    request.title = QString::fromStdString(dialog.title);
    request.defaultSuffix = QString::fromStdString(dialog.defaultSuffix);
    for (const std::string& f : dialog.filters)
        request.filters << QString::fromStdString(f);
    const QString path = hooks.chooseFile(request);
    if (path.isEmpty()) return std::nullopt;
    // The path is converted with the local file-name encoding for the byte-string file routines.
    const std::string bytesPath = QFile::encodeName(path).toStdString();
    // Only a bank-format save asks the question. An empty question, or no ask hook, lets the save
    // go ahead.
    if (SavesAsBank(RecordKind::Program, bytesPath)) {
        const std::string question
            = QuestionText(RecordKind::Program, QuestionFor(RecordKind::Program, programs.size()));
        if (!question.empty() && hooks.ask && !hooks.ask(QString::fromStdString(question))) return std::nullopt;
    }
    const std::string error
        = WriteFileBytes(bytesPath, SaveAsBankBytes(RecordKind::Program, ProgramRecords(programs), bytesPath));
    // An empty error string means the write succeeded.
    if (!error.empty()) {
        if (hooks.message) hooks.message(QString::fromStdString(error));
        return std::nullopt;
    }
    return path;
}

QString SafeFileName(const QString& name)
{
    QString safe = name;
    // Each path or wildcard character becomes "_"; for example, "A/B:C" becomes "A_B_C".
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|')
            c = u'_';
    return safe;
}

} // namespace tonesmith

namespace tonesmith {

std::vector<SysexMessage> ProgramsFromDrag(const QMimeData* mime)
{
    if (!mime) return {};
    // The list format is checked first, so it wins when a drag carries both. Both formats decode
    // the same way.
    for (const QString& format : {ProgramListMimeType(), ProgramRecordMimeType()})
        if (mime->hasFormat(format)) return DecodeProgramList(mime->data(format));
    return {};
}

} // namespace tonesmith
