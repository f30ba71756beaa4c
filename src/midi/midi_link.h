#pragma once
// The editor's three MIDI ports and what runs on them: the receive loop of the SysEx input, the
// note pass-through from the external keyboard, the paced send, requests and the chain time-out.

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "codec/sysex_message.h"
#include "midi/midi_port.h"
#include "protocol/channel_messages.h"

namespace tonesmith {

class Session;

// Tag texts of the ports, used in error messages.
inline constexpr const char* kSysexInTag = "Midi In - Orvolux Sysex";
inline constexpr const char* kOutTag = "Midi Out - Orvolux Sysex";
inline constexpr const char* kKeyboardInTag = "Midi IN - External Controller";

// Messages of this length or shorter never reach the dispatcher.
inline constexpr std::size_t kShortestRouted = 16;
// ReceiveMode above this sends messages to the bank receive.
inline constexpr int kHighestDispatchMode = 110;
inline constexpr int kDefaultChainTimeoutMs = 4000;
// The mix loader's chain asks again this often for an answer that did not come, per step.
inline constexpr int kLoaderChainReSends = 2;

// One short message from the external keyboard, waiting for the pass-through.
struct NoteEntry {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

// What a request asks for, as the time-out status names it ("Program Chn 5", "Current Mix", ...).
QString DescribeRequest(const SysexMessage& request);

class MidiLink : public QObject {
    Q_OBJECT
public:
    MidiLink(Session& session, MidiDeviceRegistry& registry, QObject* parent = nullptr);
    ~MidiLink() override;

    Session& session() { return s_; }
    MidiDeviceRegistry& registry() { return registry_; }

    // Ports, by the list indexes and enable flags of the settings. Failures show
    // tag + CR LF + "Interface could not be set!" and the sequence goes on.
    void OpenPorts();
    void ClosePorts();  // keyboard input, SysEx input, output, in that order
    // The module can be talked to: the output and the SysEx input are open.
    bool ready() const;
    // Why not, in words for the status bar and the set-up window; empty when ready.
    QString notReadyReason() const;
    bool OpenKeyboardIn();
    bool OpenSysexIn();
    bool OpenOut();
    void CloseKeyboardIn();
    void CloseSysexIn();
    void CloseOut();

    MidiInput* keyboardIn() const { return keyboardIn_.get(); }
    MidiInput* sysexIn() const { return sysexIn_.get(); }
    MidiOutput* out() const { return out_.get(); }

    // The SysEx delivery switches (off while file dialogs are open, and before a dump is sent).
    void SetSysexDelivery(bool on);
    void SetKeyboardSysexDelivery(bool on);

    // Sending. Without an open output the value is kept and one error is reported until it opens.
    void SendSysex(const SysexMessage& message);
    void SendDump(const SysexMessage& message);  // SysEx delivery off, then SendSysex
    void SendShort(int status, int data1, int data2);
    void SendShort(const ChannelMessage& message) { SendShort(message.status, message.data1, message.data2); }
    // The last SysEx handed to the output (the last-command window shows it).
    const SysexMessage& lastSent() const { return lastSent_; }

    // Requests (kind 0..7 as in RequestDump); false when kind or number is out of range.
    bool RequestDump(int kind, int number = 0);
    void SelectMode(int mode);
    void TestConnection();
    // The globals window asks for the identity reply with the test mark cleared.
    void ClearTestMark() { testFromSetup_ = false; }
    bool testFromSetup() const { return testFromSetup_; }

    // Paced send: the request leaves one TimerMM interval (BankInterval 0, at least 20 ms) later.
    void SendPaced(const SysexMessage& request);
    const SysexMessage& PacedMessage() const { return paced_; }
    QTimer& TimerMM() { return timerMM_; }
    void FirePacedSend();  // what TimerMM does when it fires

    // Where messages longer than 15 bytes go while ReceiveMode is 110 or less.
    void setReceiveHandler(std::function<void(const SysexMessage&)> handler) { dispatch_ = std::move(handler); }
    // While set, every message taken from the SysEx input goes here alone, short ones and active
    // sensing too: the link test owns the input while it runs. Cleared with an empty function.
    void setSysexOwner(std::function<void(MidiBytes)> owner);
    bool sysexOwned() const { return static_cast<bool>(owner_); }

    // The receive loop of the SysEx input and the keyboard input loop (run on messageArrived).
    void ProcessSysexInput();
    void ProcessKeyboardInput();
    // What NoteTm does when it fires.
    void DrainNoteQueue();
    const std::deque<NoteEntry>& NoteQueue() const { return noteQueue_; }
    QTimer& NoteTm() { return noteTm_; }

    // Notes from the keyboard keep their own channel instead of the player's.
    bool UseKeyboardChannel = false;

    // Chain time-out: restarted by every request sent and every answer received while ReceiveMode
    // is a chain mode (80, 81, 82, 99); a bank receive (111, 222, 333) has time-outs of its own. Single requests outside a chain wait as long
    // for their answer (requestTimer); the same interval serves both.
    void setChainTimeout(int ms);
    int chainTimeout() const { return chainTimer_.interval(); }
    QTimer& chainTimer() { return chainTimer_; }
    void suspendChainTimeout() { chainTimer_.stop(); }
    // A chain stopped by its owner: no time-out, and the next run counts its re-sends afresh.
    void endChain()
    {
        chainTimer_.stop();
        chainRequest_ = SysexMessage();
        chainReSends_ = 0;
    }
    void ChainTimedOut();  // what the chain timer does when it fires
    // Re-sends of the mix loader chain's request in flight so far.
    int chainReSends() const { return chainReSends_; }
    static bool isChainMode(int mode);
    QTimer& requestTimer() { return requestTimer_; }
    bool awaitingAnswer() const { return !awaited_.empty(); }
    void RequestTimedOut();  // what the request timer does when it fires

private:
    // A single request outside any chain, waiting for its answer.
    struct AwaitedAnswer {
        int answerOpcode;
        int number;  // as asked; -1 for the global data, which carries none
        QString what;
    };

    void handleIdentityReply(const SysexMessage& reply);
    void noteRequestSent(const SysexMessage& request);
    void noteAnswer(const SysexMessage& message);
    void closeAll();
    bool openInput(std::unique_ptr<MidiInput>& port, int listIndex, const char* tag, bool sysexPort);
    void closeInput(std::unique_ptr<MidiInput>& port, const char* tag);
    // A port that could not be opened or closed: tag + CR LF + "Interface could not be set!".
    void reportPortFailure(const char* tag, const QStringList& details);
    void reportClosedOutput();
    // What the monitor lists when no open output takes a message.
    void recordUnsent(const MidiBytes& bytes);

    Session& s_;
    MidiDeviceRegistry& registry_;
    std::unique_ptr<MidiInput> keyboardIn_;
    std::unique_ptr<MidiInput> sysexIn_;
    std::unique_ptr<MidiOutput> out_;

    std::function<void(const SysexMessage&)> dispatch_;
    std::function<void(MidiBytes)> owner_;
    std::deque<NoteEntry> noteQueue_;
    QTimer noteTm_;
    QTimer timerMM_;
    QTimer chainTimer_;
    QTimer requestTimer_;
    std::vector<AwaitedAnswer> awaited_;
    SysexMessage paced_;
    SysexMessage lastSent_;
    QString lastRequest_;
    SysexMessage chainRequest_;  // the chain's request in flight, sent again on a time-out
    int chainReSends_ = 0;
    bool testFromSetup_ = false;
    bool closedOutputReported_ = false;
    // The last "no answer" or closed-output text this link put in the status bar; a later
    // answer from the module withdraws it.
    QString shownFailure_;
    bool stopped_ = false;  // closed on purpose ("Stop"), not failed
};

}  // namespace tonesmith
