/*
 * Keeps the three user banks in the session and in cache files under ProgramFolder. A bank receive
 * fills a ChainPlan for the kind and lets RequestChain fetch every slot. Its slotFilled and
 * finished signals come back here, and kind_ tells them which bank the slots belong to; a complete
 * run copies the bank into the session, rewrites the cache and renames the slots. Single dumps
 * accepted by the session update one slot and patch it into the cache, and loadCache rebuilds a
 * bank from a file. DumpAllStep ties the bank receives into a numbered sequence reported through
 * dumpAllStepDone.
 */
#include "transfer/user_banks.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "midi/midi_link.h"
#include "protocol/message_catalogue.h"
#include "session/display_name.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "transfer/user_writes.h"

namespace tonesmith {

namespace {

constexpr int kChannels = 16;

// Each bank kind has its own ReceiveMode, and offer ignores messages while another mode is set; an
// unlisted kind falls back to the program bank mode.
int receiveModeOf(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return receive_mode::ProgramBank;
    case BankKind::Mixes:
        return receive_mode::MixBank;
    case BankKind::Effects:
        return receive_mode::EffectsBank;
    }
    return receive_mode::ProgramBank;
}

QString slotWord(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return QStringLiteral("Program");
    case BankKind::Mixes:
        return QStringLiteral("Mix");
    case BankKind::Effects:
        return QStringLiteral("FX");
    }
    return {};
}

QString kindPlural(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return QStringLiteral("programs");
    case BankKind::Mixes:
        return QStringLiteral("mixes");
    case BankKind::Effects:
        return QStringLiteral("effects");
    }
    return {};
}

// Effects use one form for any count. The trailing space lets SlotRanges follow directly.
QString slotsWord(BankKind kind, std::size_t count)
{
    const bool one = count == 1;
    switch (kind) {
    case BankKind::Programs:
        return one ? QStringLiteral("User Program ") : QStringLiteral("User Programs ");
    case BankKind::Mixes:
        return one ? QStringLiteral("User Mix ") : QStringLiteral("User Mixes ");
    case BankKind::Effects:
        return QStringLiteral("User FX ");
    }
    return {};
}

// Slot indexes print one-based: missing programs {2, 5, 6, 7} read "User Programs 3, 6..8 not
// received".
QString missingText(BankKind kind, const std::vector<int>& missing)
{
    return slotsWord(kind, missing.size()) + SlotRanges(missing) + QStringLiteral(" not received");
}

RecordKind recordKindOf(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return RecordKind::Program;
    case BankKind::Mixes:
        return RecordKind::Mix;
    case BankKind::Effects:
        return RecordKind::Effects;
    }
    return RecordKind::Program;
}

QByteArray asBytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A missing or unreadable file gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

BankKind UserBankOf(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return BankKind::Programs;
    case UserItemKind::Mix:
        return BankKind::Mixes;
    case UserItemKind::Effects:
        break;
    }
    return BankKind::Effects;
}

// Mixes have 100 slots; programs and effects have 128 each.
int BankSlots(BankKind kind) { return kind == BankKind::Mixes ? 100 : 128; }

std::size_t BankRecordSize(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return kProgramDumpLength;
    case BankKind::Mixes:
        return kMixDumpLength;
    case BankKind::Effects:
        return kEffectsDumpLength;
    }
    return 0;
}

QString BankCacheName(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return kProgramCacheName;
    case BankKind::Mixes:
        return kMixCacheName;
    case BankKind::Effects:
        return kEffectCacheName;
    }
    return {};
}

int BankDumpOpcode(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return opcode::UserProgramDump;
    case BankKind::Mixes:
        return opcode::MixDump;
    case BankKind::Effects:
        return opcode::UserEffectsDump;
    }
    return -1;
}

// Returns true when writing the cache may go on. An empty file or one that reads back as a
// complete bank passes without a copy or message. A damaged one is first copied aside under the
// damaged-cache suffix; if that copy fails the caller must leave the file alone. what is the
// sentence telling the user what replaces it.
bool KeepDamagedCache(Session& session, BankKind kind, const QString& what)
{
    const QString path = QDir(session.ProgramFolder).filePath(BankCacheName(kind));
    const std::vector<std::uint8_t> bytes = readAll(path);
    // Nothing there, or nothing in it: nothing to lose.
    if (bytes.empty() || CompleteBank(recordKindOf(kind), ReadCache(recordKindOf(kind), bytes)))
        return true;
    const QString aside = path + kDamagedCacheSuffix;
    const QString asideName = BankCacheName(kind) + kDamagedCacheSuffix;
    // Any older copy goes first, because QFile::copy does not overwrite an existing file.
    QFile::remove(aside);
    const QString where = QDir::toNativeSeparators(path) + QStringLiteral("\r\n");
    if (!QFile::copy(path, aside)) {
        emit session.messageToShow(where + QStringLiteral("This file is damaged and could not be kept as ") + asideName +
                                   QStringLiteral(", so it was left as it is."));
        return false;
    }
    emit session.messageToShow(where + QStringLiteral("This file was damaged. ") + what +
                               QStringLiteral(" The file as it was is kept as ") + asideName + QStringLiteral("."));
    return true;
}

UserBanks::UserBanks(Session& session, MidiLink& link, PresetNames* names, QObject* parent)
    : QObject(parent), s_(session), link_(link), names_(names), chain_(session, link)
{
    // Bank messages from the session go straight to the chain, which ignores them unless a run
    // waits in the matching mode.
    connect(&s_, &Session::bankMessageReceived, &chain_, &RequestChain::offer);
    connect(&chain_, &RequestChain::slotFilled, this, &UserBanks::slotFilled);
    connect(&chain_, &RequestChain::finished, this, &UserBanks::finished);
    connect(&s_, &Session::programDumpAccepted, this, &UserBanks::programDumpAccepted);
    connect(&s_, &Session::mixDumpAccepted, this, &UserBanks::mixDumpAccepted);
}

// abandon rather than cancel, so no finished signal reaches the handlers here and the link is not
// touched.
UserBanks::~UserBanks()
{
    // The session outlives the banks: a run cut off here must not leave it in a bank mode.
    chain_.abandon();
}

QString UserBanks::cachePath(BankKind kind) const
{
    return QDir(s_.ProgramFolder).filePath(BankCacheName(kind));
}

bool UserBanks::ReceiveProgramBank() { return ReceiveBank(BankKind::Programs); }
bool UserBanks::ReceiveMixBank() { return ReceiveBank(BankKind::Mixes); }
bool UserBanks::ReceiveEffectsBank() { return ReceiveBank(BankKind::Effects); }

bool UserBanks::ReceiveBank(BankKind kind)
{
    // Only one run at a time. kind_ changes only after this check, so a running chain's handlers
    // keep their kind.
    if (chain_.running())
        return false;
    kind_ = kind;
    ChainPlan plan;
    plan.receiveMode = receiveModeOf(kind);
    plan.count = BankSlots(kind);
    plan.request = [kind](int slot) -> std::optional<SysexMessage> {
        switch (kind) {
        case BankKind::Programs:
            return UserProgramRequest(slot);
        case BankKind::Mixes:
            return UserMixRequest(slot);
        case BankKind::Effects:
            return UserEffectsRequest(slot);
        }
        return std::nullopt;
    };
    const int op = BankDumpOpcode(kind);
    const std::size_t length = BankRecordSize(kind);
    plan.judge = [op, length](int slot, const SysexMessage& m) {
        const auto& b = m.bytes();
        // A message counts only with this header, the bank's opcode and the awaited slot's number;
        // anything else is Unrelated and the wait goes on. A matching answer of the wrong length
        // or form is Incomplete, which counts as a failed attempt and re-sends the request.
        const bool family = b.size() > kHeaderLength && b[1] == 0x00 && b[2] == 0x00 && b[3] == 0x0E && b[4] == 0x0E;
        if (!family || m.opcode() != op || m.number() != slot)
            return AnswerFit::Unrelated;
        return m.size() == length && m.isWellFormed() ? AnswerFit::Fits : AnswerFit::Incomplete;
    };
    // The question names the slot by its zero-based index, while the status texts add one.
    plan.question = [kind](int slot, bool incomplete) {
        return slotWord(kind) + QStringLiteral(" No. ") + QString::number(slot) +
               (incomplete ? QStringLiteral(" received incomplete - Try again?") : QStringLiteral(" not received - Try again?"));
    };
    // The range runs 0..count - 1: 0..127 for programs, 0..99 for mixes.
    emit progressStarted(BankSlots(kind) - 1);
    emit progressChanged(0);
    return chain_.start(std::move(plan));
}

void UserBanks::ReceiveGlobalData()
{
    s_.ReceiveMode = receive_mode::Normal;
    link_.RequestDump(static_cast<int>(RequestKind::Global));
    // In a dump-all at step 4 the step is reported done once the request has been sent, without
    // waiting for the global dump.
    if (DumpAllStep == 4)
        emit dumpAllStepDone(4);
}

void UserBanks::CancelReceive()
{
    // Any cancel ends a dump-all sequence. A running chain reports through finished(false);
    // otherwise a bank mode left behind falls back to Normal, while Off and the dispatcher's own
    // modes stay.
    DumpAllStep = 0;
    if (chain_.running()) {
        chain_.cancel();
        return;
    }
    if (s_.ReceiveMode > kHighestDispatchMode && s_.ReceiveMode != receive_mode::Off)
        s_.ReceiveMode = receive_mode::Normal;
}

void UserBanks::slotFilled(int slot)
{
    // The chain stores the slot before emitting, so the dump read here is the one just accepted.
    const SysexMessage& dump = chain_.received()[static_cast<std::size_t>(slot)];
    QString text;
    switch (kind_) {
    case BankKind::Programs:
        text = QStringLiteral("Received User Program : ") + QString::number(slot + 1) + QStringLiteral("  ") +
               DisplayName(PeekProgramName(dump)).trimmed();
        break;
    case BankKind::Mixes:
        text = QStringLiteral("Received User Mix: ") + QString::number(slot + 1) + QStringLiteral("  ") +
               DisplayName(PeekMixName(dump)).trimmed();
        break;
    case BankKind::Effects:
        text = QStringLiteral("Received User FX: ") + QString::number(slot + 1);
        break;
    }
    emit receiveStatus(text);
    // The last slot is reported while the chain still runs, so the clamp keeps the bar below its
    // maximum: with 128 programs it stops at 126, and finished then resets it to 0.
    if (chain_.running())
        emit progressChanged(std::clamp(chain_.filledCount() - 1, 0, BankSlots(kind_) - 2));
}

void UserBanks::finished(bool complete)
{
    const BankKind kind = kind_;
    // An incomplete run changes no bank or cache; it names the missing slots and stops any
    // dump-all.
    if (!complete) {
        const QString text = missingText(kind, chain_.missing());
        DumpAllStep = 0;
        KeepProgressWindow = false;
        emit receiveStatus(text);
        emit s_.statusText(QStringLiteral(" ") + text);
        emit receiveStopped(kind, text);
        return;
    }
    const std::vector<SysexMessage>& items = chain_.received();
    const int maximum = BankSlots(kind) - 1;
    // The progress window stays open only while KeepProgressWindow is set, for a dump-all that
    // goes on.
    auto closeProgress = [this] {
        emit progressChanged(0);
        if (!KeepProgressWindow)
            emit progressDone();
    };
    const QString received = QStringLiteral("The bank just received replaced it.");
    QString libraryText;
    switch (kind) {
    case BankKind::Programs:
        closeProgress();
        emit receiveStatus(QString());
        // The session's bank arrays must hold at least BankSlots(kind) items; the chain delivered
        // exactly that many, all filled.
        std::copy(items.begin(), items.end(), s_.UserProgramBank.begin());
        writeCache(kind, s_.UserProgramBank, received);
        for (int k = 0; k < maximum + 1; ++k)
            nameProgram(k, items[static_cast<std::size_t>(k)]);
        libraryText = QStringLiteral("USER PROGRAM Data Received...");
        break;
    case BankKind::Mixes:
        closeProgress();
        emit receiveStatus(QString());
        std::copy(items.begin(), items.end(), s_.UserMixBank.begin());
        writeCache(kind, s_.UserMixBank, received);
        for (int k = 0; k < maximum + 1; ++k)
            nameMix(k, items[static_cast<std::size_t>(k)]);
        libraryText = QStringLiteral("USER MIX Data Received...");
        break;
    case BankKind::Effects:
        if (DumpAllStep == 3)
            emit receiveStatus(QStringLiteral("FX Data Received..."));
        // Cleared before closing, so the progress window always closes after the effects bank.
        KeepProgressWindow = false;
        closeProgress();
        std::copy(items.begin(), items.end(), s_.UserEffectBank.begin());
        writeCache(kind, s_.UserEffectBank, received);
        libraryText = QStringLiteral("USER FX Data Received...");
        break;
    }
    if (kind != BankKind::Effects)
        emit userNamesChanged();
    emit userBankChanged(kind);
    emit bankReceived(kind);
    // A dump-all step matches a kind when DumpAllStep equals its value plus one. dumpAllStepDone
    // comes last, after the bank, cache and names are updated, and in a dump-all the effects bank
    // sends no library notice.
    const bool dumpAll = DumpAllStep == static_cast<int>(kind) + 1;
    if (BankReceiveFromLibrary && !(kind == BankKind::Effects && dumpAll))
        emit libraryBankReceived(kind, libraryText);
    if (dumpAll)
        emit dumpAllStepDone(DumpAllStep);
}

// Builds the whole cache from items, copies a damaged old file aside, then replaces the file. Each
// failure is shown to the user and returns false. An empty replaced uses the default sentence.
bool UserBanks::writeCache(BankKind kind, std::span<const SysexMessage> items, const QString& replaced)
{
    const FileBytes file = CacheBytes(recordKindOf(kind), items);
    if (!file.ok()) {
        emit s_.messageToShow(cachePath(kind) + QStringLiteral("\r\n") + QString::fromStdString(file.refusal));
        return false;
    }
    if (!KeepDamagedCache(s_, kind, replaced.isEmpty() ? QStringLiteral("The bank the editor holds replaced it.") : replaced))
        return false;
    const QString problem = WriteWholeFile(cachePath(kind), asBytes(file.bytes));
    if (problem.isEmpty())
        return true;
    emit s_.messageToShow(problem);
    return false;
}

void UserBanks::nameProgram(int slot, const SysexMessage& dump)
{
    if (names_)
        names_->setUserProgramName(slot, PeekProgramName(dump));
}

void UserBanks::nameMix(int slot, const SysexMessage& dump)
{
    if (names_)
        names_->setUserMixName(slot, PeekMixName(dump));
}

void UserBanks::LoadProgramCache(const QString& path) { loadCache(BankKind::Programs, path); }

void UserBanks::LoadMixCache(const QString& path) { loadCache(BankKind::Mixes, path); }

void UserBanks::loadCache(BankKind kind, const QString& path)
{
    const RecordKind recordKind = recordKindOf(kind);
    const std::vector<std::uint8_t> file = readAll(path);
    const RecordsRead read = ReadCache(recordKind, file);
    // Every slot starts as the initial item renumbered to its slot, so a slot the file does not
    // supply still holds a valid record.
    const SysexMessage initial = kind == BankKind::Programs ? MakeInitialProgram() : MakeInitialMix();
    const int count = BankSlots(kind);
    std::vector<SysexMessage> bank(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        bank[static_cast<std::size_t>(k)] = initial.retargeted(BankDumpOpcode(kind), k);
    // A damaged slot alone gives way to the initial item; the slots around it are kept.
    std::vector<bool> accepted(static_cast<std::size_t>(count), false);
    for (const FileRecord& r : read.records) {
        // Records of another kind or past the bank's end are skipped; a later record for the same
        // index replaces an earlier one.
        if (r.kind != recordKind || r.index >= bank.size())
            continue;
        bank[r.index] = r.message;
        accepted[r.index] = true;
    }
    // Only slots read from the file are renamed; slots left initial keep whatever name the list
    // held.
    for (int k = 0; k < count; ++k) {
        if (!accepted[static_cast<std::size_t>(k)])
            continue;
        if (kind == BankKind::Programs)
            nameProgram(k, bank[static_cast<std::size_t>(k)]);
        else
            nameMix(k, bank[static_cast<std::size_t>(k)]);
    }
    if (kind == BankKind::Programs)
        std::copy(bank.begin(), bank.end(), s_.UserProgramBank.begin());
    else
        std::copy(bank.begin(), bank.end(), s_.UserMixBank.begin());
    if (std::find(accepted.begin(), accepted.end(), true) != accepted.end())
        emit userNamesChanged();
    emit userBankChanged(kind);
    // A complete file needs no rewrite. Otherwise the cache is rewritten from the rebuilt bank
    // after KeepDamagedCache copies the old file aside; a missing file reads as empty, so every
    // slot is replaced and no copy is made.
    if (CompleteBank(recordKind, read))
        return;
    std::vector<int> replaced;
    for (int k = 0; k < count; ++k)
        if (!accepted[static_cast<std::size_t>(k)])
            replaced.push_back(k);
    const QString initialItem = kind == BankKind::Programs ? QStringLiteral("the initial program")
                                                       : QStringLiteral("the initial mix");
    // Programs missing slots 4, 9 and 10 give "User Programs 5, 10..11 were replaced by the
    // initial program; the others were kept."; a mix file with nothing usable gives "All 100 user
    // mixes were replaced by the initial mix."
    const QString what = static_cast<int>(replaced.size()) == count
                             ? QStringLiteral("All ") + QString::number(count) + QStringLiteral(" user ") + kindPlural(kind) +
                                   QStringLiteral(" were replaced by ") + initialItem + QStringLiteral(".")
                             : slotsWord(kind, replaced.size()) + SlotRanges(replaced) +
                                   (replaced.size() == 1 ? QStringLiteral(" was") : QStringLiteral(" were")) +
                                   QStringLiteral(" replaced by ") + initialItem + QStringLiteral("; the others were kept.");
    writeCache(kind, bank, what);
}

std::span<SysexMessage> UserBanks::bank(BankKind kind)
{
    switch (kind) {
    case BankKind::Programs:
        return s_.UserProgramBank;
    case BankKind::Mixes:
        return s_.UserMixBank;
    case BankKind::Effects:
        break;
    }
    return s_.UserEffectBank;
}

// Renames from the bank now held in the session; slots of the wrong length or form keep their old
// names, and no cache file is written.
void UserBanks::bankReplaced(BankKind kind)
{
    const std::span<SysexMessage> items = bank(kind);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const SysexMessage& item = items[k];
        if (item.size() != BankRecordSize(kind) || !item.isWellFormed())
            continue;
        if (kind == BankKind::Programs)
            nameProgram(static_cast<int>(k), item);
        else if (kind == BankKind::Mixes)
            nameMix(static_cast<int>(k), item);
    }
    if (kind != BankKind::Effects)
        emit userNamesChanged();
    emit userBankChanged(kind);
}

std::optional<int> UserBanks::userProgramOf(int channel) const
{
    // Only a channel of the 16 whose mix row selects the user bank, with a program number inside
    // the bank, yields a number; otherwise the caller leaves the banks alone.
    if (channel < 0 || channel >= kChannels)
        return std::nullopt;
    const auto& row = s_.Mix.MixChannel[static_cast<std::size_t>(channel)];
    if (row[14] != kUserBank || row[13] < 0 || row[13] >= kProgramsPerBank)
        return std::nullopt;
    return row[13];
}

void UserBanks::programDumpAccepted(int channel)
{
    // Only dumps for the current channel update the user bank.
    if (channel != s_.CurrentChannel)
        return;
    updateUserProgramCache(channel);
}

void UserBanks::updateUserProgramCache(int channel)
{
    const std::optional<int> number = userProgramOf(channel);
    if (!number)
        return;
    storeUserProgram(*number, s_.ChannelProgramDump[static_cast<std::size_t>(channel)]);
}

void UserBanks::storeUserProgram(int number, const SysexMessage& dump)
{
    storeUserItem(BankKind::Programs, number, dump);
}

void UserBanks::storeUserItem(BankKind kind, int slot, const SysexMessage& dump)
{
    // A slot out of range, or a dump of the wrong length or form, is dropped without a word.
    if (slot < 0 || slot >= BankSlots(kind) || dump.size() != BankRecordSize(kind) || !dump.isWellFormed())
        return;
    // Renumbered to the bank's opcode and the slot, so it compares with and stores as a cache
    // record.
    const SysexMessage record = dump.retargeted(BankDumpOpcode(kind), slot);
    if (kind == BankKind::Programs)
        nameProgram(slot, record);
    else if (kind == BankKind::Mixes)
        nameMix(slot, record);
    SysexMessage& held = bank(kind)[static_cast<std::size_t>(slot)];
    // Already there (a paste reports the same dump twice): the files stay as they are.
    const bool same = held == record;
    // The names and signals still update when the record is the same; only the file write is
    // skipped.
    held = record;
    if (!same)
        patchCache(kind, slot, record);
    if (kind != BankKind::Effects)
        emit userNamesChanged();
    emit userSlotChanged(kind, slot);
}

void UserBanks::patchCache(BankKind kind, int slot, const SysexMessage& record)
{
    // Slot n is at n x its record size, also for the last one: the file keeps its length.
    const std::vector<std::uint8_t> cache = readAll(cachePath(kind));
    // PatchCacheSlot works on the bytes of the existing file; when it refuses, the bank goes to
    // writeCache instead.
    const FileBytes patched = PatchCacheSlot(recordKindOf(kind), cache, static_cast<std::size_t>(slot), record);
    if (!patched.ok()) {
        // No cache to patch: the bank in memory becomes the cache, once it is whole.
        const std::span<const SysexMessage> items = bank(kind);
        // writeCache gets no text here, so a damaged old file is reported with its default
        // sentence.
        if (std::none_of(items.begin(), items.end(), [](const SysexMessage& m) { return m.empty(); }))
            writeCache(kind, items);
        return;
    }
    // A damaged old file is copied aside first, and the patched bytes are written only when that
    // succeeds.
    if (!KeepDamagedCache(s_, kind, slotsWord(kind, 1) + SlotRanges({slot}) +
                                        QStringLiteral(" was stored into it; the rest was left as it was.")))
        return;
    const QString problem = WriteWholeFile(cachePath(kind), asBytes(patched.bytes));
    if (!problem.isEmpty())
        emit s_.messageToShow(problem);
}

void UserBanks::mixDumpAccepted()
{
    // Without the userMixPosition_ hook, or without a position inside the 100 mix slots, an
    // accepted mix stays only in the edit mix.
    if (!userMixPosition_)
        return;
    const std::optional<int> number = userMixPosition_();
    if (!number || *number < 0 || *number >= BankSlots(BankKind::Mixes))
        return;
    if (s_.MixDump.size() != kMixDumpLength || !s_.MixDump.isWellFormed())
        return;
    // Renumbered to the position so the bank holds it as that user mix; only the bank in memory
    // and its name change here.
    const SysexMessage record = s_.MixDump.retargeted(opcode::MixDump, *number);
    s_.UserMixBank[static_cast<std::size_t>(*number)] = record;
    nameMix(*number, record);
    emit userNamesChanged();
    emit userSlotChanged(BankKind::Mixes, *number);
}

}  // namespace tonesmith
