#include "transfer/user_banks.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "main_window/preset_names.h"
#include "midi/message_catalogue.h"
#include "midi/midi_link.h"
#include "shell/display_name.h"
#include "shell/session.h"
#include "shell/settings_files.h"
#include "transfer/cache_records.h"

namespace tonesmith {

namespace {

constexpr int kChannels = 16;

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

QString missingText(BankKind kind, const std::vector<int>& missing)
{
    const bool one = missing.size() == 1;
    QString what;
    switch (kind) {
    case BankKind::Programs:
        what = one ? QStringLiteral("User Program ") : QStringLiteral("User Programs ");
        break;
    case BankKind::Mixes:
        what = one ? QStringLiteral("User Mix ") : QStringLiteral("User Mixes ");
        break;
    case BankKind::Effects:
        what = QStringLiteral("User FX ");
        break;
    }
    return what + SlotRanges(missing) + QStringLiteral(" not received");
}

QByteArray joined(const auto& bank)
{
    QByteArray out;
    for (const SysexMessage& m : bank)
        out.append(reinterpret_cast<const char*>(m.bytes().data()), static_cast<qsizetype>(m.size()));
    return out;
}

std::vector<std::uint8_t> readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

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

UserBanks::UserBanks(Session& session, MidiLink& link, PresetNames* names, QObject* parent)
    : QObject(parent), s_(session), link_(link), names_(names), chain_(session, link)
{
    connect(&s_, &Session::bankMessageReceived, &chain_, &RequestChain::offer);
    connect(&chain_, &RequestChain::slotFilled, this, &UserBanks::slotFilled);
    connect(&chain_, &RequestChain::finished, this, &UserBanks::finished);
    connect(&s_, &Session::programDumpAccepted, this, &UserBanks::programDumpAccepted);
    connect(&s_, &Session::mixDumpAccepted, this, &UserBanks::mixDumpAccepted);
}

UserBanks::~UserBanks()
{
    // The session outlives the banks: a run cut off here must not leave it in a bank mode.
    if (chain_.running()) {
        chain_.blockSignals(true);
        chain_.cancel();
    }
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
        const bool family = b.size() > kHeaderLength && b[1] == 0x00 && b[2] == 0x00 && b[3] == 0x0E && b[4] == 0x0E;
        if (!family || m.opcode() != op || m.number() != slot)
            return AnswerFit::Unrelated;
        return m.size() == length && m.isWellFormed() ? AnswerFit::Fits : AnswerFit::Incomplete;
    };
    plan.question = [kind](int slot, bool incomplete) {
        return slotWord(kind) + QStringLiteral(" No. ") + QString::number(slot) +
               (incomplete ? QStringLiteral(" received incomplete - Try again?") : QStringLiteral(" not received - Try again?"));
    };
    emit progressStarted(BankSlots(kind) - 1);
    emit progressChanged(0);
    return chain_.start(std::move(plan));
}

void UserBanks::ReceiveGlobalData()
{
    s_.ReceiveMode = receive_mode::Normal;
    link_.RequestDump(static_cast<int>(RequestKind::Global));
    if (DumpAllStep == 4)
        emit dumpAllStepDone(4);
}

void UserBanks::CancelReceive()
{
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
    if (chain_.running())
        emit progressChanged(std::clamp(chain_.filledCount() - 1, 0, BankSlots(kind_) - 2));
}

void UserBanks::finished(bool complete)
{
    const BankKind kind = kind_;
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
    auto closeProgress = [this] {
        emit progressChanged(0);
        if (!KeepProgressWindow)
            emit progressDone();
    };
    QString libraryText;
    switch (kind) {
    case BankKind::Programs:
        closeProgress();
        emit receiveStatus(QString());
        std::copy(items.begin(), items.end(), s_.UserProgramBank.begin());
        writeCache(kind, joined(s_.UserProgramBank));
        for (int k = 0; k < maximum + 1; ++k)
            nameProgram(k, items[static_cast<std::size_t>(k)]);
        libraryText = QStringLiteral("USER PROGRAM Data Received...");
        break;
    case BankKind::Mixes:
        closeProgress();
        emit receiveStatus(QString());
        std::copy(items.begin(), items.end(), s_.UserMixBank.begin());
        writeCache(kind, joined(s_.UserMixBank));
        for (int k = 0; k < maximum + 1; ++k)
            nameMix(k, items[static_cast<std::size_t>(k)]);
        libraryText = QStringLiteral("USER MIX Data Received...");
        break;
    case BankKind::Effects:
        if (DumpAllStep == 3)
            emit receiveStatus(QStringLiteral("FX Data Received..."));
        KeepProgressWindow = false;
        closeProgress();
        std::copy(items.begin(), items.end(), s_.UserEffectBank.begin());
        writeCache(kind, joined(s_.UserEffectBank));
        libraryText = QStringLiteral("USER FX Data Received...");
        break;
    }
    if (kind != BankKind::Effects)
        emit userNamesChanged();
    emit bankReceived(kind);
    const bool dumpAll = DumpAllStep == static_cast<int>(kind) + 1;
    if (BankReceiveFromLibrary && !(kind == BankKind::Effects && dumpAll))
        emit libraryBankReceived(kind, libraryText);
    if (dumpAll)
        emit dumpAllStepDone(DumpAllStep);
}

bool UserBanks::writeCache(BankKind kind, const QByteArray& bytes)
{
    const QString problem = WriteWholeFile(cachePath(kind), bytes);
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

void UserBanks::LoadProgramCache(const QString& path)
{
    const std::vector<std::uint8_t> file = readAll(path);
    const std::optional<std::vector<SysexMessage>> records =
        ReadCacheRecords(file, kProgramDumpLength, BankSlots(BankKind::Programs), CacheSection::Programs);
    if (records) {
        std::copy(records->begin(), records->end(), s_.UserProgramBank.begin());
        for (int k = 0; k < BankSlots(BankKind::Programs); ++k)
            nameProgram(k, (*records)[static_cast<std::size_t>(k)]);
        emit userNamesChanged();
        return;
    }
    const SysexMessage initial = MakeInitialProgram();
    for (int k = 0; k < BankSlots(BankKind::Programs); ++k)
        s_.UserProgramBank[static_cast<std::size_t>(k)] = initial.retargeted(opcode::UserProgramDump, k);
    const QString problem = WriteWholeFile(path, joined(s_.UserProgramBank));
    if (!problem.isEmpty())
        emit s_.messageToShow(problem);
}

void UserBanks::LoadMixCache(const QString& path)
{
    const std::vector<std::uint8_t> file = readAll(path);
    const std::optional<std::vector<SysexMessage>> records =
        ReadCacheRecords(file, kMixDumpLength, BankSlots(BankKind::Mixes), CacheSection::Mixes);
    if (records) {
        std::copy(records->begin(), records->end(), s_.UserMixBank.begin());
        for (int k = 0; k < BankSlots(BankKind::Mixes); ++k)
            nameMix(k, (*records)[static_cast<std::size_t>(k)]);
        emit userNamesChanged();
        return;
    }
    const SysexMessage initial = MakeInitialMix();
    for (int k = 0; k < BankSlots(BankKind::Mixes); ++k)
        s_.UserMixBank[static_cast<std::size_t>(k)] = initial.retargeted(opcode::MixDump, k);
    const QString problem = WriteWholeFile(path, joined(s_.UserMixBank));
    if (!problem.isEmpty())
        emit s_.messageToShow(problem);
}

std::optional<int> UserBanks::userProgramOf(int channel) const
{
    if (channel < 0 || channel >= kChannels)
        return std::nullopt;
    const auto& row = s_.Mix.MixChannel[static_cast<std::size_t>(channel)];
    if (row[14] != kUserBank || row[13] < 0 || row[13] >= kProgramsPerBank)
        return std::nullopt;
    return row[13];
}

void UserBanks::programDumpAccepted(int channel)
{
    if (channel != s_.CurrentChannel)
        return;
    updateUserProgramCache(channel);
}

void UserBanks::updateUserProgramCache(int channel)
{
    const std::optional<int> number = userProgramOf(channel);
    if (!number)
        return;
    const SysexMessage& dump = s_.ChannelProgramDump[static_cast<std::size_t>(channel)];
    if (dump.size() != kProgramDumpLength || !dump.isWellFormed())
        return;
    const std::size_t n = static_cast<std::size_t>(*number);
    const SysexMessage record = dump.retargeted(opcode::UserProgramDump, *number);
    nameProgram(*number, record);
    emit userNamesChanged();
    if (s_.UserProgramBank[n] == record)
        return;  // already there: a paste reports the same dump twice
    s_.UserProgramBank[n] = record;
    // Slot n is at n x 408, also for the last one: the file keeps its 52,224 bytes.
    const QString path = cachePath(BankKind::Programs);
    std::vector<std::uint8_t> file = readAll(path);
    const std::size_t fileSize = kProgramDumpLength * static_cast<std::size_t>(BankSlots(BankKind::Programs));
    if (file.size() != fileSize) {
        // No usable cache to patch: the bank in memory is the cache, when it is whole.
        const bool whole = std::all_of(s_.UserProgramBank.begin(), s_.UserProgramBank.end(),
                                       [](const SysexMessage& m) { return m.size() == kProgramDumpLength; });
        if (!whole)
            return;
        writeCache(BankKind::Programs, joined(s_.UserProgramBank));
        return;
    }
    std::copy(record.bytes().begin(), record.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(n * kProgramDumpLength));
    writeCache(BankKind::Programs, QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
}

void UserBanks::mixDumpAccepted()
{
    if (!userMixPosition_)
        return;
    const std::optional<int> number = userMixPosition_();
    if (!number || *number < 0 || *number >= BankSlots(BankKind::Mixes))
        return;
    if (s_.MixDump.size() != kMixDumpLength || !s_.MixDump.isWellFormed())
        return;
    const SysexMessage record = s_.MixDump.retargeted(opcode::MixDump, *number);
    s_.UserMixBank[static_cast<std::size_t>(*number)] = record;
    nameMix(*number, record);
    emit userNamesChanged();
}

}  // namespace tonesmith
