#pragma once
// Writing the module's edit buffers into its user memory, and reading each write back. A write
// asks the module for its edit buffer and stores exactly the answer to that request in the chosen
// location; the read-back runs under its own receive mode, so it never reaches the edit buffers.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "codec/sysex_message.h"

namespace tonesmith {

class Session;

enum class UserItemKind { Program = 0, Mix = 1, Effects = 2 };

// Locations per kind: programs and effects 0..127, mixes 0..99.
int UserLocationCount(UserItemKind kind);
// " User Program 08", " User Mix 99", " User Effect 127": numbered as the location lists are.
QString UserLocationText(UserItemKind kind, int location);

// The ten name characters the rename sends, cut or padded with blanks to ten; a character
// outside codes 32..127 goes out as a blank.
std::string RenameText(const QString& text);

// The store message for `location`: the dump's data under the kind's store opcode.
SysexMessage StoreMessage(UserItemKind kind, const SysexMessage& dump, int location);
// The opcode a user location of `kind` is stored and read back with (00, 0E, 06).
int StoreOpcode(UserItemKind kind);
// The request that reads user location `location` of `kind` back.
std::optional<SysexMessage> ReadBackRequest(UserItemKind kind, int location);

// Where a read-back differs from what was sent, opcode and number aside: the first differing
// byte offset, or the shorter length when one is a prefix of the other. Nothing when equal.
std::optional<std::size_t> FirstDifference(const SysexMessage& sent, const SysexMessage& readBack);

class UserWrites : public QObject {
    Q_OBJECT
public:
    explicit UserWrites(Session& session, QObject* parent = nullptr);

    // "OK" of the three dialogs: set the kind's write flag and request its edit buffer. The mix
    // write renames first and moves the mix position to the user bank.
    void writeProgram(int location);
    void writeMix(int location, const QString& name);
    void writeEffects(int location);
    // "Cancel": no write of this kind happens later, whatever arrives.
    void cancel(UserItemKind kind);
    // "Rename" (and the mix write's rename).
    void renameProgram(const QString& name);
    void renameMix(const QString& name);

    // The program follow-up in mix-mode program edit, one call per Timer1 tick (1: bank, 2:
    // program number). True when the follow-up is done and the dialog closes.
    bool programFollowUpTick(int tick);
    int lastProgramLocation() const { return lastProgramLocation_; }
    int lastProgramChannel() const { return lastProgramChannel_; }

    // Read-back after each write, on by default; kept in a file of its own in the program folder.
    bool verifyEnabled();
    // False (and the failure reported) when the choice could not be kept.
    bool setVerifyEnabled(bool on);
    static QString verifyFileName() { return QStringLiteral("writeverify.ini"); }

    // Asks whether to write again after a failed read-back; true for "OK". Unset: nothing is
    // written again (the status bar still tells).
    std::function<bool(const QString& question)> askWriteAgain;

    bool awaiting(UserItemKind kind) const { return awaited_ && awaited_->kind == kind; }
    bool verifying() const { return verify_.has_value(); }

    // What the verify timer does when the module has not answered the read-back.
    void readBackTimedOut();

signals:
    // The store message went out; the dialog closes (after the follow-up for programs in mix-mode
    // program edit).
    void stored(tonesmith::UserItemKind kind, int location, bool followUp);
    void verified(tonesmith::UserItemKind kind, int location);
    void verifyFailed(tonesmith::UserItemKind kind, int location, const QString& reason);

private:
    struct Awaited {
        UserItemKind kind;
        int location;
        int channel; // programs: the edit buffer asked for
    };
    struct Verify {
        UserItemKind kind;
        int location;
        SysexMessage sent;
    };

    void begin(UserItemKind kind, int location, int channel);
    void onDue(UserItemKind kind, const SysexMessage& dump);
    void keepPending(UserItemKind kind);
    void store(const Awaited& a, const SysexMessage& dump);
    void send(UserItemKind kind, const SysexMessage& message);
    void startVerify(UserItemKind kind, int location, const SysexMessage& sent);
    void onReadBack(const SysexMessage& message);
    void onRequestTimedOut(int requestOpcode, int number);
    void failed(const QString& reason);
    void abandonVerify();

    Session& s_;
    std::optional<Awaited> awaited_;
    std::optional<Verify> verify_;
    std::optional<bool> verifyOn_;
    int lastProgramLocation_ = -1;
    int lastProgramChannel_ = 0;
};

} // namespace tonesmith
