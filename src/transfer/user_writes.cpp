/*
 * Writes the module's edit buffers into user memory and reads each write back. A dialog's OK
 * records one awaited write, sets the session's pending flag for its kind and asks the module for
 * the edit buffer. The session's due signals bring dumps to onDue, which accepts only the answer
 * to that request, retargets it to the store opcode and location, sends it and hands it to the
 * user banks. With verify on, startVerify keeps what was sent, switches to the WriteVerify receive
 * mode and requests the location. onReadBack compares the answer, and a difference or a time-out
 * goes to failed, which can offer to send again. Only one awaited write and one verify exist at a
 * time, and beginning a write drops any verify still running.
 */
#include "transfer/user_writes.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>

#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/whole_file.h"
#include "transfer/user_banks.h"

namespace tonesmith {

namespace {

// Mix parameter fields set by programFollowUpTick: the bank on the first tick, the program number
// after it.
constexpr int kProgramField = 13;
constexpr int kBankField = 14;

// Expected dump size per kind; onDue and onReadBack drop any dump of another size.
std::size_t DumpLength(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return kProgramDumpLength;
    case UserItemKind::Mix:
        return kMixDumpLength;
    case UserItemKind::Effects:
        return kEffectsDumpLength;
    }
    return 0;
}

// A kind outside the enum falls through to the effects flag, so a reference is always returned.
bool& PendingFlag(Session& s, UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return s.Pending.programWritePending;
    case UserItemKind::Mix:
        return s.Pending.mixWritePending;
    case UserItemKind::Effects:
        break;
    }
    return s.Pending.effectsWritePending;
}

// The verify choice lives in writeverify.ini in the session's program folder.
QString VerifyPath(const Session& s)
{
    return QDir(s.ProgramFolder).filePath(UserWrites::verifyFileName());
}

} // namespace

// Effects use the program count; only mixes differ.
int UserLocationCount(UserItemKind kind)
{
    return kind == UserItemKind::Mix ? kMixesPerBank : kProgramsPerBank;
}

// Indexed by the enum value (Program 0, Mix 1, Effects 2); location 8 becomes "08", while 127
// keeps its three digits. failed() trims the leading blank.
QString UserLocationText(UserItemKind kind, int location)
{
    static const char* const kinds[] = {" User Program ", " User Mix ", " User Effect "};
    return QLatin1String(kinds[static_cast<int>(kind)]) + QString::number(location).rightJustified(2, QLatin1Char('0'));
}

// Stops at kNameLength characters, then pads. With a ten-character limit, "Bass\t1" becomes "Bass
// 1" followed by four blanks, because the tab is below code 32.
std::string RenameText(const QString& text)
{
    std::string out;
    for (const QChar c : text) {
        if (out.size() == static_cast<std::size_t>(kNameLength)) break;
        // A character the module cannot store keeps its place as a blank.
        out.push_back(c.unicode() >= 32 && c.unicode() <= 127 ? static_cast<char>(c.unicode()) : ' ');
    }
    out.resize(static_cast<std::size_t>(kNameLength), ' ');
    return out;
}

// -1 only for a value outside the enum.
int StoreOpcode(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return opcode::UserProgramDump;
    case UserItemKind::Mix:
        return opcode::MixDump;
    case UserItemKind::Effects:
        return opcode::UserEffectsDump;
    }
    return -1;
}

// Nothing for a value outside the enum; startVerify then starts no read-back.
std::optional<SysexMessage> ReadBackRequest(UserItemKind kind, int location)
{
    switch (kind) {
    case UserItemKind::Program:
        return UserProgramRequest(location);
    case UserItemKind::Mix:
        return UserMixRequest(location);
    case UserItemKind::Effects:
        return UserEffectsRequest(location);
    }
    return std::nullopt;
}

// Only the opcode and location change; the data bytes stay those of the received dump.
SysexMessage StoreMessage(UserItemKind kind, const SysexMessage& dump, int location)
{
    return dump.retargeted(StoreOpcode(kind), location);
}

// Both messages are scanned up to the shorter length. For example, a 10-byte sent message and an
// 8-byte read-back that agree up to there give 8.
std::optional<std::size_t> FirstDifference(const SysexMessage& sent, const SysexMessage& readBack)
{
    const std::size_t common = std::min(sent.size(), readBack.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (i == 5 || i == 6) continue; // opcode and number differ by design
        if (sent[i] != readBack[i]) return i;
    }
    if (sent.size() != readBack.size()) return common;
    return std::nullopt;
}

// The time-out's text argument is not used; only the opcode and number are matched.
UserWrites::UserWrites(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    connect(&s_, &Session::programWriteDue, this, [this](const SysexMessage& d) { onDue(UserItemKind::Program, d); });
    connect(&s_, &Session::mixWriteDue, this, [this](const SysexMessage& d) { onDue(UserItemKind::Mix, d); });
    connect(&s_, &Session::effectsWriteDue, this, [this](const SysexMessage& d) { onDue(UserItemKind::Effects, d); });
    connect(&s_, &Session::writeReadBack, this, &UserWrites::onReadBack);
    connect(&s_, &Session::requestTimedOut, this,
        [this](int requestOpcode, int number, const QString&) { onRequestTimedOut(requestOpcode, number); });
}

// An out-of-range location leaves everything unchanged, so callers check awaiting() before they
// request. Otherwise the new write replaces any earlier awaited one, of any kind. The old
// read-back is dropped first so that its answer cannot count as the new write's answer.
void UserWrites::begin(UserItemKind kind, int location, int channel)
{
    if (location < 0 || location >= UserLocationCount(kind)) return;
    abandonVerify();
    awaited_ = Awaited {kind, location, channel};
    PendingFlag(s_, kind) = true;
}

void UserWrites::writeProgram(int location)
{
    // onDue accepts only a program dump from this same channel.
    const int channel = std::clamp(s_.CurrentChannel, 0, 15);
    begin(UserItemKind::Program, location, channel);
    if (awaiting(UserItemKind::Program) && s_.Link)
        s_.Link->RequestDump(static_cast<int>(RequestKind::EditProgram), channel);
}

void UserWrites::writeMix(int location, const QString& name)
{
    // Checked here because the rename and the move to the user bank happen before begin; an
    // out-of-range location does none of them.
    if (location < 0 || location >= kMixesPerBank) return;
    renameMix(name);
    // The user bank: bank 0 holds the preset mixes, which a write never changes.
    s_.CurrentMix = MixPosition {kUserBank, location};
    begin(UserItemKind::Mix, location, 0);
    // No awaiting() check is needed: the range check above guarantees that begin recorded the
    // write.
    if (s_.Link) s_.Link->RequestDump(static_cast<int>(RequestKind::EditMix));
}

void UserWrites::writeEffects(int location)
{
    begin(UserItemKind::Effects, location, 0);
    if (awaiting(UserItemKind::Effects) && s_.Link) s_.Link->RequestDump(static_cast<int>(RequestKind::EditEffects));
}

void UserWrites::cancel(UserItemKind kind)
{
    // A read-back of an earlier write keeps its mode: its answer must not reach the edit buffers.
    if (!verify_) s_.ReceiveMode = receive_mode::Normal;
    // The flag is cleared for the kind in any case. The awaited write is dropped only when it is
    // of this kind.
    PendingFlag(s_, kind) = false;
    if (awaiting(kind)) awaited_.reset();
}

void UserWrites::renameProgram(const QString& name)
{
    if (s_.Send) s_.Send->SendProgramName(RenameText(name));
}

void UserWrites::renameMix(const QString& name)
{
    if (s_.Send) s_.Send->SendMixName(RenameText(name));
}

void UserWrites::keepPending(UserItemKind kind)
{
    // Not the answer to this write's request: the dispatcher has cleared the flag, the write
    // still waits for its own dump.
    PendingFlag(s_, kind) = true;
}

void UserWrites::onDue(UserItemKind kind, const SysexMessage& dump)
{
    // A dump that arrives when no write of this kind waits does nothing here.
    if (!awaiting(kind)) return;
    // Copied because awaited_ is reset before store uses it.
    const Awaited a = *awaited_;
    // Length, form, opcode and the channel or edit number must all match the request; the edit
    // buffer dump carries the edit-buffer opcode, not the store opcode.
    bool own = dump.size() == DumpLength(kind) && dump.isWellFormed();
    switch (kind) {
    case UserItemKind::Program:
        own = own && dump.opcode() == opcode::EditProgramDump && ProgramDumpChannel(dump) == a.channel;
        break;
    case UserItemKind::Mix:
        own = own && dump.opcode() == opcode::MixDump && dump.number() == kEditMixNumber;
        break;
    case UserItemKind::Effects:
        own = own && dump.opcode() == opcode::EditEffectsDump && dump.number() == EditEffectsRequest().number();
        break;
    }
    if (!own) {
        keepPending(kind);
        return;
    }
    // Reset before storing, so a second matching dump cannot store the same write again.
    awaited_.reset();
    store(a, dump);
}

void UserWrites::send(UserItemKind kind, const SysexMessage& message)
{
    // With no link nothing is sent, but store still updates the banks and reports.
    if (!s_.Link) return;
    // The program store goes out with the SysEx input off; the read-back switches it on again.
    if (kind == UserItemKind::Program)
        s_.Link->SendDump(message);
    else
        s_.Link->SendSysex(message);
}

// The order matters: the banks take the slot before stored is emitted, so lists are current when
// the dialog closes, and the read-back request goes out last.
void UserWrites::store(const Awaited& a, const SysexMessage& dump)
{
    s_.ReceiveMode = receive_mode::Normal;
    const SysexMessage message = StoreMessage(a.kind, dump, a.location);
    // The edit buffers keep the dump as received, addressed to the edit buffer: a later transmit
    // of the current program or mix must not write into user memory again.
    send(a.kind, message);
    // The location's name is current in every list before the dialog closes.
    if (s_.Banks) s_.Banks->storeUserItem(UserBankOf(a.kind), a.location, message);
    // Follow-up only for programs in mix-mode program edit; there ShowProgramDump waits for the
    // follow-up's last tick.
    bool followUp = false;
    if (a.kind == UserItemKind::Program) {
        lastProgramLocation_ = a.location;
        lastProgramChannel_ = a.channel;
        followUp = s_.WorkMode == WorkMode::MixProgramEdit;
    }
    emit stored(a.kind, a.location, followUp);
    if (a.kind == UserItemKind::Mix && s_.Dispatcher)
        s_.Dispatcher->ShowMixDump();
    else if (a.kind == UserItemKind::Program && !followUp && s_.Dispatcher)
        s_.Dispatcher->ShowProgramDump();
    if (verifyEnabled())
        startVerify(a.kind, a.location, message);
    else
        emit s_.statusText(UserLocationText(a.kind, a.location) + QStringLiteral(" written"));
}

// Uses the channel and location from the last program store; before any store, the location is
// still -1.
bool UserWrites::programFollowUpTick(int tick)
{
    const int channel = lastProgramChannel_;
    if (tick == 1) {
        if (s_.Send) s_.Send->SetMixParam(channel, kBankField, kUserBank);
        emit s_.mixDecoded();
        return false;
    }
    if (s_.Send) s_.Send->SetMixParam(channel, kProgramField, lastProgramLocation_);
    emit s_.mixDecoded();
    if (s_.Dispatcher) s_.Dispatcher->ShowProgramDump();
    return true;
}

// With no request or no link, no verify state is kept and the receive mode stays Normal.
void UserWrites::startVerify(UserItemKind kind, int location, const SysexMessage& sent)
{
    const std::optional<SysexMessage> request = ReadBackRequest(kind, location);
    if (!request || !s_.Link) return;
    verify_ = Verify {kind, location, sent};
    s_.ReceiveMode = receive_mode::WriteVerify;
    // One TimerMM interval gives the module time to store before it is asked.
    s_.Link->SendPaced(*request);
}

// Resets the mode only while it is still WriteVerify, so a mode set meanwhile by other code stays.
// Stopping TimerMM keeps the old read-back from timing out later.
void UserWrites::abandonVerify()
{
    if (!verify_) return;
    verify_.reset();
    if (s_.ReceiveMode == receive_mode::WriteVerify) s_.ReceiveMode = receive_mode::Normal;
    if (s_.Link) s_.Link->TimerMM().stop();
}

// Matched by store opcode, location and length.
void UserWrites::onReadBack(const SysexMessage& message)
{
    if (!verify_) return;
    const Verify& v = *verify_;
    // Only the answer to the read-back counts; anything else is let go by.
    if (message.opcode() != StoreOpcode(v.kind) || message.number() != v.location
        || message.size() != DumpLength(v.kind))
        return;
    // Normal mode comes back before the comparison, whatever its result.
    s_.ReceiveMode = receive_mode::Normal;
    const std::optional<std::size_t> at = FirstDifference(v.sent, message);
    if (!at) {
        // Copied because the fields are used after verify_ is reset.
        const Verify done = *verify_;
        verify_.reset();
        emit s_.statusText(UserLocationText(done.kind, done.location) + QStringLiteral(" written and verified"));
        emit verified(done.kind, done.location);
        return;
    }
    // The offset is counted from the first byte, for example "at byte 12 of" followed by the sent
    // size.
    failed(QStringLiteral(" differs from what was sent at byte %1 of %2.").arg(*at).arg(v.sent.size()));
}

// Time-outs of other requests are let go by; only the read-back's own opcode and number count.
void UserWrites::onRequestTimedOut(int requestOpcode, int number)
{
    if (!verify_) return;
    const std::optional<SysexMessage> request = ReadBackRequest(verify_->kind, verify_->location);
    if (!request || request->opcode() != requestOpcode || request->number() != number) return;
    readBackTimedOut();
}

void UserWrites::readBackTimedOut()
{
    if (!verify_) return;
    if (s_.ReceiveMode == receive_mode::WriteVerify) s_.ReceiveMode = receive_mode::Normal;
    failed(QStringLiteral(": the module did not answer the read-back."));
}

void UserWrites::failed(const QString& reason)
{
    // Copied so that the deferred lambda holds its own values after verify_ is reset.
    const Verify v = *verify_;
    verify_.reset();
    const QString what = UserLocationText(v.kind, v.location);
    emit s_.statusText(what + QStringLiteral(" not verified") + reason);
    emit verifyFailed(v.kind, v.location, reason);
    // Asked once the receive loop has returned: the question window runs its own event loop.
    QTimer::singleShot(0, this, [this, v, what, reason] {
        // An unset callback or a "no" ends the write here. A "yes" resends the same store message
        // and starts a fresh verify.
        if (!askWriteAgain || !askWriteAgain(what.trimmed() + reason + QStringLiteral(" Write again?"))) return;
        send(v.kind, v.sent);
        startVerify(v.kind, v.location, v.sent);
    });
}

// The file is read only on the first call, and the result is cached. Only a first line of exactly
// "Verify=0" turns verify off; a missing or unreadable file leaves it on.
bool UserWrites::verifyEnabled()
{
    if (!verifyOn_) {
        verifyOn_ = true;
        QFile f(VerifyPath(s_));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray line = f.readLine(64).trimmed();
            if (line == "Verify=0") verifyOn_ = false;
        }
    }
    return *verifyOn_;
}

// The choice holds for this run even when the file cannot be written. The error is shown and false
// returned. The CRLF ending is removed by the trim on reading.
bool UserWrites::setVerifyEnabled(bool on)
{
    verifyOn_ = on;
    const std::string text = on ? "Verify=1\r\n" : "Verify=0\r\n";
    const std::string error = WriteWholeFileBytes(QFile::encodeName(VerifyPath(s_)).toStdString(),
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (error.empty()) return true;
    emit s_.messageToShow(QString::fromStdString(error));
    return false;
}

} // namespace tonesmith
