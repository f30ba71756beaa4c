#pragma once
// The parameter senders: each stores the value into the edit buffers and sends one parameter-edit
// message at once, or queues it while a batch is being built. A batch then goes out one message per
// 1 ms timer tick.

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "codec/sysex_message.h"
#include "midi/edit_history.h"

namespace tonesmith {

class MidiLink;
class Session;

// One batch on its way out: every tick sends the next message.
class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(MidiLink& link, std::vector<SysexMessage> queue, QObject* parent = nullptr);

    int count() const { return static_cast<int>(queue_.size()); }
    int sent() const { return sent_; }
    bool done() const { return sent_ >= count(); }
    QTimer& timer() { return timer_; }

    // Starts the 1 ms timer; an empty batch finishes at once.
    void start();
    // What a timer tick does: progress(k), send message k + 1; after the last one, finished().
    void tick();

signals:
    void progress(int value);
    void finished();

private:
    MidiLink& link_;
    std::vector<SysexMessage> queue_;
    int sent_ = 0;
    QTimer timer_;
};

class Senders : public QObject {
    Q_OBJECT
public:
    Senders(Session& session, MidiLink& link, QObject* parent = nullptr);

    // Program edits (sound CurrentSound of the program on CurrentChannel). Each records its change in
    // the program's history and reports the store (programParamStored and its siblings); all refuse
    // while compare is on.
    void SetSoundParam(int field, int value);
    void SetVoiceGroup(int value);
    void SetSoundType(int value);
    void SetSoundEnable(int channel, int sound, int value);
    void SetDrumParam(int entry, int value);  // drum CurrentDrum
    // Mix edits.
    // Stores, records in the mix history (unless `record` is false) and reports mixParamStored.
    void SetMixParam(int channel, int field, int value, bool record = true);
    void SetMixLevelParam(int pot, int value);  // the caller stores
    // The channel clipboard row (fields 13..31) onto `channel`, as one batch: the bank before the
    // program, so the module finds the program in the right bank, then fields 15..31.
    void PasteMixChannel(int channel);
    // Globals and effects.
    void SetGlobalParam(int entry, int value);
    void SetEffectParam(int function, int group, int page, int pot, int value);  // the effect editor stores
    void SetEffectConfig(int value);
    // Names: ten messages, one per character position; each character is stored first.
    void SendProgramName(std::string_view name);
    void SendMixName(std::string_view name);

    // The module's drum selection is unknown (a program arrived): the next drum edit selects first.
    void forgetDrumSelection();

    // Batch: BeginBatch, call senders, SendBatch.
    bool BatchSending = false;
    std::vector<SysexMessage> BatchQueue;
    void BeginBatch();
    // Ends queuing and sends the queue through the presenter (the progress window); returns when
    // every message has gone. Without a presenter it waits in a local event loop.
    void SendBatch();
    void setBatchPresenter(std::function<void(BatchRun&)> presenter) { presenter_ = std::move(presenter); }
    // A batch is being built or is on its way out.
    bool batchBusy() const { return BatchSending || batchRunning_; }

signals:
    // The module was told to select drum `drum` of `sound` (by any window, an undo, or an edit of
    // another drum): the open drum tools show that drum before anything else is edited.
    void drumSelected(int sound, int drum);

private:
    void emitEdit(const std::optional<SysexMessage>& message, bool batchable);
    // Field `field` of the current sound: stored, then `message` for the current channel and sound sent.
    void storeAndSendSoundField(int field, int value, EditKind kind,
                                const std::function<std::optional<SysexMessage>(int channel, int sound)>& message);

    // Compare is on: the program may not change (the refusal shows in the status bar).
    bool programLocked();
    void recordProgram(EditChange change);

    Session& s_;
    MidiLink& link_;
    // The drum the module has selected, per channel and sound (-1 unknown): a drum edit selects
    // its drum first when the module has another one selected.
    std::array<std::array<int, 4>, 16> moduleDrum_;
    bool batchStepOpen_ = false;
    bool batchRunning_ = false;
    std::function<void(BatchRun&)> presenter_;
};

}  // namespace tonesmith
