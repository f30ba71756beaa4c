/*
 * Loads, assembles, saves and sends the three bank lists (programs, effects, mixes) and the global
 * record that make up a dump-all. DumpAllManager keeps each list with the path it came from. It
 * fills them from dump-all files, single-bank files, dialogs or the session's user banks, and
 * writes them back as a dump-all or a bank file; its loads and saves refuse while a dump-all
 * receive is in steps 1..4. Dialogs and messages go through the seams callbacks, so a missing
 * callback means no dialog or no message. BankTransmit verifies the chosen lists, sends one
 * retargeted record per timer tick, and copies what went into the session's user bank and cache.
 */
#include "transfer/dump_all_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "midi/midi_link.h"
#include "session/display_name.h"
#include "session/session.h"
#include "transfer/user_banks.h"

namespace tonesmith {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// encodeName gives the file-system encoding of the path, which the std::string based file writers
// expect.
std::string Path8(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::span<const std::uint8_t> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), static_cast<std::size_t>(a.size())};
}

// The file's size first: nothing is read from a file of a length no loader takes.
qint64 LengthOf(const QString& path) { return QFileInfo(path).isFile() ? QFileInfo(path).size() : -1; }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FrameName(RecordKind kind)
{
    return kind == RecordKind::Program ? QStringLiteral("Program Bank")
           : kind == RecordKind::Effects ? QStringLiteral("Effect Bank")
           : kind == RecordKind::Mix ? QStringLiteral("Mix Bank")
                                     : QStringLiteral("Global Data");
}

// The exact size of a single-bank file: the bank's slot count times its record size.
qint64 BankLength(RecordKind kind) { return static_cast<qint64>(BankCount(kind) * ItemSize(kind)); }

FileDialogRequest OpenDialog(const char* title, const char* suffix, QStringList filters)
{
    FileDialogRequest dialog;
    dialog.save = false;
    dialog.title = QString::fromLatin1(title);
    dialog.defaultSuffix = QString::fromLatin1(suffix);
    dialog.filters = std::move(filters);
    return dialog;
}

// Every kind other than Program and Effects gets the mix dialog.
FileDialogRequest BankOpenDialog(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program:
        return OpenDialog("Load Program Bank File", "qbp",
                        {"OX Program Banks(*.qbp)", "Sysex (*.syx)", "All files (*.*)"});
    case RecordKind::Effects:
        return OpenDialog("Load Effect Bank File", "bfx", {"OX Effect Banks(*.bfx)", "Sysex (*.syx)", "All files (*.*)"});
    default: break;
    }
    return OpenDialog("Load Mix Bank File", "qbm", {"OX Mix Banks(*.qbm)", "Sysex (*.syx)", "All files (*.*)"});
}

QString WrongLength(RecordKind kind, bool dropped)
{
    switch (kind) {
    case RecordKind::Program: return QStringLiteral(" file does not contain OX Programs ");
    case RecordKind::Effects:
        // Only the Effects wording depends on dropped: a dropped file gets an exclamation mark.
        return dropped ? QStringLiteral(" file does not contain OX Effects!") : QStringLiteral(" file does not contain OX Effects ");
    case RecordKind::Mix: return QStringLiteral(" file does not contain OX Mixes ");
    default: break;
    }
    return QStringLiteral(" file does not contain OX Global Data ");
}

QString NoBankData(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return QStringLiteral("No OX Program Bank Dump Data - DumpAll Sysex File cannot be created!");
    case RecordKind::Effects: return QStringLiteral("No OX Effect Bank Dump Data - DumpAll Sysex File cannot be created!");
    case RecordKind::Mix: return QStringLiteral("No OX Mix Bank Dump Data - DumpAll Sysex File cannot be created!");
    default: break;
    }
    return QStringLiteral("No OX Global Dump Data - DumpAll Sysex File cannot be created!");
}

QStringList Filters(const std::vector<std::string>& filters)
{
    QStringList out;
    for (const std::string& f : filters) out << Q(f);
    return out;
}

}  // namespace

QString SaveAsBank(RecordKind kind, const QString& initialName, char letter, std::span<const FileRecord> items,
                   const DumpAllSeams& seams)
{
    // Without items or a file chooser nothing is saved; an empty result always means nothing was
    // written.
    if (items.empty() || !seams.chooseFile)
        return {};
    const SaveDialogText text = SaveAsBankDialog(kind, letter);
    FileDialogRequest dialog;
    dialog.save = true;
    dialog.title = Q(text.title);
    dialog.defaultSuffix = Q(text.defaultSuffix);
    dialog.filters = Filters(text.filters);
    dialog.fileName = initialName;
    const QString path = seams.chooseFile(dialog);
    if (path.isEmpty())
        return {};
    // The question is asked only when the path is to be saved as a bank. A missing ask callback
    // counts as "no" and abandons the save.
    if (SavesAsBank(kind, Path8(path))) {
        const BankQuestion question = QuestionFor(kind, items.size());
        if (question != BankQuestion::None && !(seams.ask && seams.ask(Q(QuestionText(kind, question)))))
            return {};
    }
    const std::string error = WriteFileBytes(Path8(path), SaveAsBankBytes(kind, items, Path8(path)));
    if (!error.empty()) {
        if (seams.showMessage)
            seams.showMessage(QString::fromLocal8Bit(error.c_str()));
        return {};
    }
    // A written file is handed to the library loader when one is set.
    if (seams.loadIntoLibrary)
        seams.loadIntoLibrary(kind, path);
    return path;
}

// ---- the manager ------------------------------------------------------------------------------

DumpAllManager::DumpAllManager(Session& session, QObject* parent) : QObject(parent), s_(session) {}

std::vector<SysexMessage>& DumpAllManager::list(RecordKind kind)
{
    // Every kind other than Program and Effects maps to the mix list, so Global shares it.
    return kind == RecordKind::Program ? programs_ : kind == RecordKind::Effects ? effects_ : mixes_;
}

const std::vector<SysexMessage>& DumpAllManager::list(RecordKind kind) const
{
    return kind == RecordKind::Program ? programs_ : kind == RecordKind::Effects ? effects_ : mixes_;
}

const QString& DumpAllManager::tag(RecordKind kind) const
{
    return kind == RecordKind::Program ? programTag_ : kind == RecordKind::Effects ? effectsTag_ : mixTag_;
}

QStringList DumpAllManager::entries(RecordKind kind) const
{
    QStringList out;
    const auto& held = list(kind);
    for (std::size_t k = 0; k < held.size(); ++k) {
        // Slot numbers are two digits with zero padding: slot 7 reads "07".
        QString entry = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        // Names are peeked only from records of full size; a short or empty slot shows just its
        // number.
        const bool whole = held[k].size() == ItemSize(kind);
        if (kind == RecordKind::Program)
            entry += QStringLiteral("  ") + (whole ? DisplayName(PeekProgramName(held[k])) : QString());
        else if (kind == RecordKind::Mix)
            entry += QStringLiteral("  ") + (whole ? DisplayName(PeekMixName(held[k])) : QString());
        else if (effectsFromBanks_)
            entry += QStringLiteral("FX");
        out << entry;
    }
    return out;
}

bool DumpAllManager::full(RecordKind kind) const { return list(kind).size() == BankCount(kind); }

bool DumpAllManager::allFull() const
{
    return full(RecordKind::Program) && full(RecordKind::Effects) && full(RecordKind::Mix);
}

bool DumpAllManager::busy() const
{
    // Without a UserBanks nothing counts as busy.
    return s_.Banks && s_.Banks->DumpAllStep >= 1 && s_.Banks->DumpAllStep <= 4;
}

void DumpAllManager::show(const QString& text)
{
    if (seams.showMessage)
        seams.showMessage(text);
}

QString DumpAllManager::choose(FileDialogRequest dialog)
{
    return seams.chooseFile ? seams.chooseFile(dialog) : QString();
}

// Only the sections the loader produced replace lists, each taking this path as its tag, so the
// three lists can come from different files. The global record keeps no tag.
void DumpAllManager::take(const LoadedLists& lists, const QString& path)
{
    if (lists.programs) {
        programs_ = *lists.programs;
        programTag_ = path;
    }
    if (lists.effects) {
        effects_ = *lists.effects;
        effectsTag_ = path;
        effectsFromBanks_ = false;
    }
    if (lists.mixes) {
        mixes_ = *lists.mixes;
        mixTag_ = path;
    }
    if (lists.global)
        globalRecord = *lists.global;
    emit listsChanged();
}

void DumpAllManager::report(const QString& path, const DumpReport& found, const QStringList& unchanged)
{
    // A clean report shows nothing.
    if (found.ok())
        return;
    QString text = QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + Q(found.text());
    if (!unchanged.isEmpty())
        text += QStringLiteral("\r\nLeft unchanged: ") + unchanged.join(QStringLiteral(", "));
    show(text);
}

bool DumpAllManager::loadDumpAllFile(const QString& path, const QByteArray& bytes)
{
    // Sections not found keep their earlier contents and are named under "Left unchanged" if the
    // report has faults.
    const LoadedLists lists = LoadDumpAllLists(Bytes(bytes));
    take(lists, path);
    QStringList unchanged;
    if (!lists.programs) unchanged << FrameName(RecordKind::Program);
    if (!lists.effects) unchanged << FrameName(RecordKind::Effects);
    if (!lists.mixes) unchanged << FrameName(RecordKind::Mix);
    if (!lists.global) unchanged << FrameName(RecordKind::Global);
    report(path, lists.report, unchanged);
    // Only bank lists count as loaded; a file yielding only the global record returns false.
    return lists.programs || lists.effects || lists.mixes;
}

bool DumpAllManager::loadSection(RecordKind kind, const QString& path, const QByteArray& bytes)
{
    const LoadedLists lists = LoadSectionList(kind, Bytes(bytes));
    // Here the global record counts too, since a global load goes through this path.
    const bool found = lists.programs || lists.effects || lists.mixes || lists.global;
    if (!found) {
        // Nothing of the kind in a file of the right length: say so rather than report a load.
        show(QDir::toNativeSeparators(path) + WrongLength(kind, false));
        return false;
    }
    take(lists, path);
    report(path, lists.report, {});
    return true;
}

bool DumpAllManager::PRE_LOAD_ALL(const QString& path)
{
    if (busy())
        return false;
    // The choice rests on size alone: exactly kDumpAllLength loads everything, and any other size
    // goes to DragDrop_Prg.
    return LengthOf(path) == static_cast<qint64>(kDumpAllLength) ? DragDrop_All(path) : DragDrop_Prg(path);
}

bool DumpAllManager::DragDrop_All(const QString& path)
{
    if (busy())
        return false;
    if (LengthOf(path) != static_cast<qint64>(kDumpAllLength)) {
        show(QDir::toNativeSeparators(path) + QStringLiteral(" is not an Orvolux, Orvalto, Orvundo dump-all file! "));
        return false;
    }
    return loadDumpAllFile(path, ReadAll(path));
}

bool DumpAllManager::dropBank(RecordKind kind, const QString& path)
{
    if (busy())
        return false;
    const qint64 length = LengthOf(path);
    // A dump-all dropped on any bank's target loads every section, not just that bank.
    if (length == static_cast<qint64>(kDumpAllLength))
        return loadDumpAllFile(path, ReadAll(path));
    if (length != BankLength(kind)) {
        show(QDir::toNativeSeparators(path) + WrongLength(kind, true));
        return false;
    }
    return loadSection(kind, path, ReadAll(path));
}

bool DumpAllManager::LoadTOLib()
{
    if (busy())
        return false;
    const FileDialogRequest dialog = OpenDialog("Load OX Dump-All Sysex File", "syx",
                                         {"Orvolux (*._qs)", "OX Sysex (*.syx)", "All files (*.*)"});
    // A wrong file reopens the dialog after the message; only an empty choice ends the loop.
    for (;;) {
        const QString path = choose(dialog);
        if (path.isEmpty())
            return false;
        if (LengthOf(path) == static_cast<qint64>(kDumpAllLength))
            return loadDumpAllFile(path, ReadAll(path));
        show(QDir::toNativeSeparators(path) + QStringLiteral(" is not a OX dump-all file! "));
    }
}

bool DumpAllManager::loadBankDialog(RecordKind kind)
{
    if (busy())
        return false;
    for (;;) {
        const QString path = choose(BankOpenDialog(kind));
        if (path.isEmpty())
            return false;
        const qint64 length = LengthOf(path);
        // Both sizes go to loadSection, so a dump-all chosen in a bank dialog loads only that
        // bank's kind.
        if (length == BankLength(kind) || length == static_cast<qint64>(kDumpAllLength))
            return loadSection(kind, path, ReadAll(path));
        show(QDir::toNativeSeparators(path) + WrongLength(kind, false));
    }
}

bool DumpAllManager::loadGlobalDialog()
{
    if (busy())
        return false;
    const FileDialogRequest dialog =
        OpenDialog("Load OX Global Data From File", "syx", {"OX Global Data (*.syx)", "All files (*.*)"});
    for (;;) {
        const QString path = choose(dialog);
        if (path.isEmpty())
            return false;
        const qint64 length = LengthOf(path);
        // A global file or a whole dump-all is accepted, and only its global record is taken.
        if (length == static_cast<qint64>(kGlobalDumpLength) || length == static_cast<qint64>(kDumpAllLength))
            return loadSection(RecordKind::Global, path, ReadAll(path));
        show(QDir::toNativeSeparators(path) + WrongLength(RecordKind::Global, false));
    }
}

void DumpAllManager::fillFromUserBanks()
{
    // A bank the editor has never filled (nothing received, no cache) leaves its list as it was.
    auto fill = [](std::vector<SysexMessage>& list, const auto& bank) {
        // A bank is skipped only when every slot is empty; otherwise all its slots, empty ones
        // included, replace the list.
        if (std::all_of(bank.begin(), bank.end(), [](const SysexMessage& m) { return m.empty(); }))
            return false;
        list.assign(bank.begin(), bank.end());
        return true;
    };
    fill(programs_, s_.UserProgramBank);
    // Only the effects list records that it came from the banks, which entries() then marks with
    // "FX".
    if (fill(effects_, s_.UserEffectBank))
        effectsFromBanks_ = true;
    fill(mixes_, s_.UserMixBank);
    emit listsChanged();
}

QString DumpAllManager::saveDumpAll()
{
    if (busy())
        return {};
    emit statusText(QStringLiteral(" Verifying Program Data..."));
    // The three lists are checked before any file is chosen. The global record is passed as
    // nullptr and checked after the file choice.
    const DumpReport lists = VerifyLists(&programs_, &effects_, &mixes_, nullptr);
    emit statusText(QStringLiteral(" "));
    if (!lists.ok()) {
        // The message names the section of the first fault, followed by the full report.
        show(NoBankData(*lists.faults.front().section) + QStringLiteral("\r\n") + Q(lists.text()));
        return {};
    }
    FileDialogRequest dialog;
    dialog.save = true;
    dialog.title = QStringLiteral("Save OX Dump All Sysex");
    dialog.defaultSuffix = QStringLiteral("syx");
    dialog.filters = {QStringLiteral("Orvolux (*._qs)"), QStringLiteral("OX Dump All Sysex (*.syx)"),
                    QStringLiteral("All files (*.*)")};
    const QString path = choose(dialog);
    if (path.isEmpty())
        return {};
    auto wholeGlobal = [](const SysexMessage& m) { return IsWholeItem(RecordKind::Global, m.bytes()); };
    SysexMessage global = s_.GlobalDump;
    // The global record is sought in order: first the session's, then again after the globals
    // window closes, and last from a file.
    if (!wholeGlobal(global) && openGlobalsModal) {
        openGlobalsModal();
        global = s_.GlobalDump;
    }
    if (!wholeGlobal(global) && loadGlobalDialog())
        global = globalRecord;
    if (!wholeGlobal(global)) {
        // The chosen file may be an older dump-all: it stays as it was.
        show(NoBankData(RecordKind::Global));
        return {};
    }
    // The file is written only with every list verified and a whole global record.
    const std::string error = WriteFileBytes(Path8(path), DumpAllBytes(programs_, effects_, mixes_, global));
    if (!error.empty()) {
        show(QString::fromLocal8Bit(error.c_str()));
        return {};
    }
    show(QStringLiteral("DumpAll Saved - ") + QDir::toNativeSeparators(path));
    return path;
}

QString DumpAllManager::saveAsBank(RecordKind kind)
{
    if (busy())
        return {};
    std::vector<FileRecord> items;
    for (const SysexMessage& m : list(kind)) {
        // Records that are not of full size are left out. Any such record then makes the count
        // fall short, so nothing is saved.
        if (m.size() != ItemSize(kind))
            continue;
        FileRecord r;
        r.kind = kind;
        // Since a shortfall aborts the save, the running count equals the list position of every
        // record kept.
        r.index = items.size();
        r.message = m;
        items.push_back(std::move(r));
    }
    if (items.size() != BankCount(kind))
        return {};
    return SaveAsBank(kind, QString(), 'b', items, seams);
}

// ---- the send ---------------------------------------------------------------------------------

BankTransmit::BankTransmit(Session& session, MidiLink& link, DumpAllManager& lists, QObject* parent)
    : QObject(parent), s_(session), link_(link), lists_(lists)
{
    // A precise timer keeps the per-record pacing close to the interval asked for.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &BankTransmit::tick);
}

bool BankTransmit::start(const QString& tag)
{
    if (running())
        return false;
    // Each tag selects which banks go and in what order: all three as program, effects, mix, or a
    // single one. Any other tag starts nothing.
    if (tag == QLatin1String("DumpAllPFM"))
        kinds_ = {RecordKind::Program, RecordKind::Effects, RecordKind::Mix};
    else if (tag == QLatin1String("DumpAllP"))
        kinds_ = {RecordKind::Program};
    else if (tag == QLatin1String("DumpAllF"))
        kinds_ = {RecordKind::Effects};
    else if (tag == QLatin1String("DumpAllM"))
        kinds_ = {RecordKind::Mix};
    else
        return false;
    // Everything that will go is checked before the first record leaves.
    auto given = [this](RecordKind k) {
        // Kinds not being sent pass nullptr, so VerifyLists leaves them unchecked.
        return std::find(kinds_.begin(), kinds_.end(), k) != kinds_.end() ? &lists_.list(k) : nullptr;
    };
    const DumpReport report = VerifyLists(given(RecordKind::Program), given(RecordKind::Effects), given(RecordKind::Mix), nullptr);
    if (!report.ok()) {
        const RecordKind bad = *report.faults.front().section;
        const QString what = bad == RecordKind::Program ? QStringLiteral("Program")
                             : bad == RecordKind::Effects ? QStringLiteral("Effect")
                                                          : QStringLiteral("Mix");
        emit statusText(what + QStringLiteral(" Data Incomplete. Nothing sent: ") + Q(FaultText(report.faults.front())));
        kinds_.clear();
        return false;
    }
    queued_.clear();
    // The lists are copied into the queue, so later changes to the manager's lists do not alter
    // what goes out.
    for (const RecordKind kind : kinds_) queued_.push_back(lists_.list(kind));
    kindIndex_ = 0;
    slot_ = 0;
    sentTotal_ = 0;
    sending_ = true;
    // The bar's maximum is the last slot index, BankCount - 1, since progressChanged reports
    // zero-based slots.
    emit progressStarted(static_cast<int>(BankCount(kinds_.front())) - 1);
    timer_.setInterval(pacingFor(kinds_.front()));
    timer_.start();
    return true;
}

void BankTransmit::tick()
{
    if (!sending_ || kindIndex_ >= kinds_.size()) {
        timer_.stop();
        return;
    }
    const RecordKind kind = kinds_[kindIndex_];
    SysexMessage& slot = queued_[kindIndex_][slot_];
    // The record as it was is kept so the manager's slot can be checked for a replacement before
    // it is overwritten.
    const SysexMessage before = slot;
    // The user opcode and slot number make the module store the record in that slot, whatever it
    // was read as.
    slot = slot.retargeted(UserOpcode(kind), static_cast<int>(slot_));
    // The manager's slot shows the number it went out with, unless that list was replaced meanwhile.
    if (auto& shown = lists_.list(kind); slot_ < shown.size() && shown[slot_] == before)
        shown[slot_] = slot;
    emit progressChanged(static_cast<int>(slot_));
    const QString word = kind == RecordKind::Program ? QStringLiteral("Transmitting Program: ")
                         : kind == RecordKind::Effects ? QStringLiteral("Transmitting FX: ")
                                                       : QStringLiteral("Transmitting Mix: ");
    emit statusText(word + QString::number(slot_));
    link_.SendDump(slot);
    ++slot_;
    ++sentTotal_;
    // After a kind's last slot, endKind stores it; the next kind gets its own range and pacing,
    // and after the last kind finish ends the send.
    if (slot_ == BankCount(kind)) {
        endKind(true);
        ++kindIndex_;
        slot_ = 0;
        if (kindIndex_ == kinds_.size()) {
            finish(true);
            return;
        }
        emit progressStarted(static_cast<int>(BankCount(kinds_[kindIndex_])) - 1);
        timer_.setInterval(pacingFor(kinds_[kindIndex_]));
    }
}

int BankTransmit::pacingFor(RecordKind kind) const
{
    const int interval = kind == RecordKind::Mix       ? kMixBankInterval
                         : kind == RecordKind::Effects ? kEffectBankInterval
                                                       : kProgramBankInterval;
    // BankPacingMs turns the kind's interval and the session settings into the timer interval in
    // ms.
    return BankPacingMs(s_.Settings, interval);
}

void BankTransmit::cancel()
{
    if (!sending_)
        return;
    timer_.stop();
    // A cancel before any record of the current kind went leaves that bank untouched; kinds
    // finished earlier were already stored.
    if (kindIndex_ < kinds_.size() && slot_ > 0)
        endKind(false);
    finish(false);
}

// The held that went become the user bank's and the cache's; the rest keep what they held.
void BankTransmit::endKind(bool complete)
{
    const RecordKind kind = kinds_[kindIndex_];
    const auto& held = queued_[kindIndex_];
    std::span<SysexMessage> bank = kind == RecordKind::Program ? std::span<SysexMessage>(s_.UserProgramBank)
                                   : kind == RecordKind::Effects ? std::span<SysexMessage>(s_.UserEffectBank)
                                                                 : std::span<SysexMessage>(s_.UserMixBank);
    // Only the first slot_ records went out. After a complete kind slot_ equals BankCount, so
    // every slot is copied.
    for (std::size_t k = 0; k < slot_; ++k)
        bank[k] = held[k];
    const QString cache = QDir(s_.ProgramFolder).filePath(Q(std::string(CacheFileName(kind))));
    FileBytes file = CacheBytes(kind, std::vector<SysexMessage>(bank.begin(), bank.end()));
    const bool whole = file.ok();
    // CacheBytes fails when the bank is not whole. The cache on disk is then patched slot by slot;
    // with no cache file there are no bytes to patch, file stays failed and nothing is written.
    if (!file.ok()) {
        // A bank never filled whole: the sent held go into the cache file as it is.
        const QByteArray old = ReadAll(cache);
        std::vector<std::uint8_t> bytes(old.begin(), old.end());
        for (std::size_t k = 0; k < slot_ && !bytes.empty(); ++k) {
            file = PatchCacheSlot(kind, bytes, k, held[k]);
            if (!file.ok())
                break;
            bytes = file.bytes;
        }
    }
    const BankKind bankKind = kind == RecordKind::Program   ? BankKind::Programs
                              : kind == RecordKind::Effects ? BankKind::Effects
                                                            : BankKind::Mixes;
    const QString replaced = whole ? QStringLiteral("The bank just sent to the module replaced it.")
                                   : QStringLiteral("The records just sent to the module were stored into it.");
    // The cache is written only when the bytes are good and KeepDamagedCache, given the sentence
    // for its message, agrees.
    if (file.ok() && KeepDamagedCache(s_, bankKind, replaced)) {
        const std::string error = WriteFileBytes(Path8(cache), file);
        if (!error.empty())
            emit s_.messageToShow(QString::fromLocal8Bit(error.c_str()));
    }
    // The names and the lists showing the bank follow what the module now holds.
    if (s_.Banks && slot_ > 0)
        s_.Banks->bankReplaced(kind == RecordKind::Program ? BankKind::Programs
                               : kind == RecordKind::Effects ? BankKind::Effects
                                                             : BankKind::Mixes);
    if (complete)
        emit statusText(kind == RecordKind::Program ? QStringLiteral("Program Bank Transmitted.")
                        : kind == RecordKind::Effects ? QStringLiteral("Effect Bank Transmitted.")
                                                      : QStringLiteral("Mix Bank Transmitted."));
}

void BankTransmit::finish(bool complete)
{
    timer_.stop();
    sending_ = false;
    // The bar is reset to 0 however the send ended.
    emit progressChanged(0);
    // A cancel reports the total across all kinds with the right plural: 1 gives "1 record sent.".
    // A single-kind send that completes adds no line here, since endKind already reported it.
    if (!complete)
        emit statusText(QStringLiteral("Cancelled: ") + QString::number(sentTotal_) +
                        (sentTotal_ == 1 ? QStringLiteral(" record sent.") : QStringLiteral(" records sent.")));
    else if (kinds_.size() > 1)
        emit statusText(QStringLiteral("User Banks Transmitted: ") + QString::number(sentTotal_) + QStringLiteral(" records."));
    emit finished(complete);
}

}  // namespace tonesmith
