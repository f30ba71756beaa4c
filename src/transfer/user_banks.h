#pragma once
// The editor's copy of the module's user memory: the three banks in the session, their cache files
// in the program folder, the user names in the name tables, and the bank receive that fetches a
// whole bank one slot at a time. A cache and a bank change only to a complete, valid bank: a receive
// that stops half-way leaves both, and the names, as they were.

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "codec/sysex_message.h"
#include "transfer/request_chain.h"

namespace tonesmith {

class MidiLink;
class PresetNames;
class Session;

enum class BankKind { Programs = 0, Mixes = 1, Effects = 2 };
enum class UserItemKind;

// The bank a written item of `kind` belongs to.
BankKind UserBankOf(UserItemKind kind);

inline const QString kProgramCacheName = QStringLiteral("usprbk.dat");
inline const QString kMixCacheName = QStringLiteral("usmxbk.dat");
inline const QString kEffectCacheName = QStringLiteral("0fxbk.syx");
// A cache file found damaged is kept under its name with this added before it is written over.
inline const QString kDamagedCacheSuffix = QStringLiteral(".bad");

// Slots, record size and cache file of each bank.
int BankSlots(BankKind kind);
std::size_t BankRecordSize(BankKind kind);
QString BankCacheName(BankKind kind);
// The user-dump opcode a slot's answer carries.
int BankDumpOpcode(BankKind kind);

// Every writer of a cache calls this first. A cache file in the session's program folder that is
// there but no whole cache is copied to NAME.bad (the newest damaged one is kept) and the user
// told, the path first, `what` replaced it. False when the copy could not be made: then nothing
// may be written over the file. True when there was nothing to keep.
bool KeepDamagedCache(Session& session, BankKind kind, const QString& what);

class UserBanks : public QObject {
    Q_OBJECT
public:
    // `names` may be null (no name tables: nothing is named).
    UserBanks(Session& session, MidiLink& link, PresetNames* names, QObject* parent = nullptr);
    ~UserBanks() override;

    RequestChain& chain() { return chain_; }
    void setNames(PresetNames* names) { names_ = names; }
    // The user mix the edit mix belongs to (the current mix position in bank 1), if any.
    void setUserMixPosition(std::function<std::optional<int>()> position) { userMixPosition_ = std::move(position); }

    // Set when a library window started the receive, so it is told on completion.
    bool BankReceiveFromLibrary = false;
    // 0 idle, 1..4 while the dump-all manager's chained receive runs (programs, mixes, effects, global).
    int DumpAllStep = 0;
    // Keeps the progress window open between the banks of a dump-all.
    bool KeepProgressWindow = false;

    // Bank receive. False when a receive runs already.
    bool ReceiveProgramBank();
    bool ReceiveMixBank();
    bool ReceiveEffectsBank();
    bool ReceiveBank(BankKind kind);
    // The last dump-all step: the global data request; at step 4 the step is done at once.
    void ReceiveGlobalData();
    // "Cancel" of the progress window: stops a receive (naming what is missing) and a dump-all.
    void CancelReceive();
    bool receiving() const { return chain_.running(); }
    BankKind receivingKind() const { return kind_; }

    // Cache loaders: "usprbk.dat" or "usmxbk.dat", or a dump-all file. A missing or wrongly sized
    // cache becomes a cache of initial programs or mixes; a damaged slot alone becomes the initial
    // item. The names of bank 1 are taken from the slots read. A damaged cache is kept aside and
    // the user told which slots were replaced before the mended one is written.
    void LoadProgramCache(const QString& path);
    void LoadMixCache(const QString& path);
    QString cachePath(BankKind kind) const;

    // The single-slot updates, run when an item is decoded.
    void programDumpAccepted(int channel);
    void mixDumpAccepted();
    void updateUserProgramCache(int channel);
    // User program `number` now holds `dump` (written by another window): bank, name and cache.
    void storeUserProgram(int number, const SysexMessage& dump);
    // User slot `slot` of `kind` now holds `dump` (a write into user memory): the bank, the name and
    // the cache (patched where there is one) take it, and every list showing the slot hears of it.
    void storeUserItem(BankKind kind, int slot, const SysexMessage& dump);
    // Someone else replaced the session's bank of `kind` (a bank sent from a file): its names
    // follow, and every list showing it hears of it.
    void bankReplaced(BankKind kind);

signals:
    // For the progress window: its maximum, a value, closing it, and its status text.
    void progressStarted(int maximum);
    void progressChanged(int value);
    void progressDone();
    void receiveStatus(const QString& text);
    // A bank arrived complete and became the bank, the cache and the names.
    void bankReceived(tonesmith::BankKind kind);
    // For the library window that started the receive: its status text and refresh.
    void libraryBankReceived(tonesmith::BankKind kind, const QString& text);
    // A dump-all step ended; the dump-all manager starts its step timer.
    void dumpAllStepDone(int step);
    // A receive stopped before its bank was complete; a dump-all running with it stopped too.
    void receiveStopped(tonesmith::BankKind kind, const QString& missing);
    // The user names of bank 1 changed (a whole bank, or one slot).
    void userNamesChanged();
    // The editor's copy of user memory changed: one slot (a write, a decoded user item) or a whole
    // bank (bank receive, dump-all, cache load, bank send). Names are current when these arrive;
    // every window listing user memory follows them while it is open.
    void userSlotChanged(tonesmith::BankKind kind, int slot);
    void userBankChanged(tonesmith::BankKind kind);

private:
    void slotFilled(int slot);
    void finished(bool complete);
    // Writes a cache whole; a failure is shown and the old file stays. A damaged file there is
    // kept aside first (`replaced` tells the user what takes its place).
    bool writeCache(BankKind kind, std::span<const SysexMessage> items, const QString& replaced = {});
    void loadCache(BankKind kind, const QString& path);
    void nameProgram(int slot, const SysexMessage& dump);
    void nameMix(int slot, const SysexMessage& dump);
    std::span<SysexMessage> bank(BankKind kind);
    // Patches slot `slot` of the cache of `kind`; with no cache to patch, the whole bank becomes
    // the cache when it is complete. A failed write is shown.
    void patchCache(BankKind kind, int slot, const SysexMessage& record);
    std::optional<int> userProgramOf(int channel) const;

    Session& s_;
    MidiLink& link_;
    PresetNames* names_;
    RequestChain chain_;
    BankKind kind_ = BankKind::Programs;
    std::function<std::optional<int>()> userMixPosition_;
};

}  // namespace tonesmith

Q_DECLARE_METATYPE(tonesmith::BankKind)
