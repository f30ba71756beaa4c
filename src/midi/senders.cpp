/*
 * Carries each edit from the editor into the session's buffers and out to the module. A typical
 * setter checks ranges and refuses program edits while compare is on. It then writes the session
 * slot, records old and new values in the matching history, emits the matching stored signal, and
 * builds a message that either goes straight to MidiLink or is appended to BatchQueue while
 * BatchSending is set. BeginBatch and SendBatch bracket a batch. SendBatch hands the queue to a
 * BatchRun, which sends one message per 1 ms timer tick under a presenter or in a local event
 * loop, while moduleDrum_ tracks the module's drum selection so that drum edits select their drum
 * first when needed.
 */
#include "midi/senders.h"

#include <QEventLoop>

#include <utility>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "protocol/edit_messages.h"
#include "session/session.h"

namespace tonesmith {

namespace {

// MIDI channels 0..15, the bound for channel arguments and for moduleDrum_'s outer index.
constexpr int kChannels = 16;

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Session slots hold 16-bit entries; the history records the slot after the store, so it keeps
// exactly what was kept.
std::int16_t stored(int value) { return static_cast<std::int16_t>(value); }

// The edit buffer's copy of a name as it was sent: one code per character, blanks after its end.
void storeName(std::array<std::int16_t, kNameLength>& target, std::string_view name)
{
    for (std::size_t p = 0; p < target.size(); ++p)
        target[p] = p < name.size() ? NameCharValue(name[p]) : std::int16_t{0};
}

}  // namespace

// The run holds its own queue; the timer fires every millisecond once started, and each timeout is
// one tick.
BatchRun::BatchRun(MidiLink& link, std::vector<SysexMessage> queue, QObject* parent)
    : QObject(parent), link_(link), queue_(std::move(queue))
{
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &BatchRun::tick);
}

void BatchRun::start()
{
    // An empty batch emits finished before start returns, without touching the timer.
    if (done()) {
        emit finished();
        return;
    }
    timer_.start();
}

void BatchRun::tick()
{
    // A tick that arrives after the last message only stops the timer.
    if (done()) {
        timer_.stop();
        return;
    }
    // progress reports how many messages went out before this one: with three messages it emits 0,
    // 1 and 2, and finished follows the third send.
    emit progress(sent_);
    link_.SendSysex(queue_[static_cast<std::size_t>(sent_)]);
    ++sent_;
    if (done()) {
        timer_.stop();
        emit finished();
    }
}

Senders::Senders(Session& session, MidiLink& link, QObject* parent) : QObject(parent), s_(session), link_(link)
{
    // Every entry starts at -1, so the first drum edit on any channel and sound always selects its
    // drum.
    forgetDrumSelection();
    // A program that arrives may come from a program change: which drum the module has selected
    // is unknown again.
    connect(&s_, &Session::programDecoded, this, &Senders::forgetDrumSelection);
}

void Senders::forgetDrumSelection()
{
    // -1 marks the selection as unknown for every channel and sound.
    for (auto& channel : moduleDrum_) channel.fill(-1);
}

void Senders::emitEdit(const std::optional<SysexMessage>& message, bool batchable)
{
    // An empty optional means the builder produced no message, so nothing is sent or queued.
    if (!message)
        return;
    // Edits that are not batchable always go straight out, even while a batch is being built.
    if (batchable && BatchSending) {
        BatchQueue.push_back(*message);
        return;
    }
    link_.SendSysex(*message);
}

bool Senders::programLocked()
{
    // Without a compare object, or with compare off, program edits pass; each refusal shows the
    // status text again.
    if (!s_.Compare || !s_.Compare->isOn())
        return false;
    emit s_.statusText(QString::fromLatin1(kCompareLockedText));
    return true;
}

void Senders::recordProgram(EditChange change)
{
    if (s_.History)
        s_.History->record(HistoryBuffer::Program, change, BatchSending);
}

void Senders::storeAndSendSoundField(int field, int value, EditKind kind,
                                     const std::function<std::optional<SysexMessage>(int channel, int sound)>& message)
{
    // The value is stored, recorded and reported even when the builder then yields no message;
    // soundStatusCleared fires only when a message exists.
    const int sound = s_.CurrentSound;
    if (!inRange(sound, 0, kSoundCount - 1) || !inRange(field, 0, kSoundFieldCount - 1) || programLocked())
        return;
    std::int16_t& slot = s_.Program.SoundParams[static_cast<std::size_t>(sound)][static_cast<std::size_t>(field)];
    const int old = slot;
    slot = stored(value);
    recordProgram(EditChange::Value(kind, s_.CurrentChannel, sound, 0, field, old, slot));
    emit s_.programParamStored(sound, field);
    const std::optional<SysexMessage> m = message(s_.CurrentChannel, sound);
    if (!m)
        return;
    emit s_.soundStatusCleared();
    emitEdit(m, true);
}

void Senders::SetSoundParam(int field, int value)
{
    storeAndSendSoundField(field, value, EditKind::SoundParam,
                           [&](int channel, int sound) { return SoundParamMessage(channel, sound, field, value); });
}

void Senders::SetVoiceGroup(int value)
{
    // The voice group is field 1 of the sound's parameters.
    storeAndSendSoundField(1, value, EditKind::VoiceGroup,
                           [&](int channel, int sound) { return VoiceGroupMessage(channel, sound, value); });
}

void Senders::SetSoundType(int value)
{
    const int sound = s_.CurrentSound;
    if (!inRange(sound, 0, kSoundCount - 1))
        return;
    std::int16_t& field0 = s_.Program.SoundParams[static_cast<std::size_t>(sound)][0];
    // An unchanged type returns before the lock check, so it produces no refusal text, no history
    // entry and no message.
    if (field0 == value || programLocked())
        return;
    const int old = field0;
    field0 = stored(value);
    recordProgram(EditChange::Value(EditKind::SoundType, s_.CurrentChannel, sound, 0, 0, old, field0));
    emit s_.programParamStored(sound, 0);
    emitEdit(SoundTypeMessage(s_.CurrentChannel, sound, value), true);
}

void Senders::SetSoundEnable(int channel, int sound, int value)
{
    if (!inRange(sound, 0, kSoundCount - 1) || !inRange(channel, 0, kChannels - 1))
        return;
    auto& params = s_.Program.SoundParams[static_cast<std::size_t>(sound)];
    // The edit buffer holds the current channel's program; another channel's program is not in it.
    if (channel == s_.CurrentChannel) {
        if (programLocked())
            return;
        // Field 120 holds the sound's enable state.
        const int old = params[120];
        params[120] = stored(value);
        recordProgram(EditChange::Value(EditKind::SoundEnable, channel, sound, 0, 120, old, params[120]));
        emit s_.programParamStored(sound, 120);
    }
    // The drum-set flag comes from field 0 of this sound in the edit buffer, whichever channel is
    // addressed.
    emitEdit(SoundEnableMessage(channel, sound, params[0] == 1, value), true);
}

void Senders::SetDrumParam(int entry, int value)
{
    const int sound = s_.CurrentSound;
    const int drum = s_.CurrentDrum;
    if (!inRange(sound, 0, kSoundCount - 1) || !inRange(drum, 0, kDrumCount - 1) || programLocked())
        return;
    // Masking keeps the row index within 0..15.
    int& selected = moduleDrum_[static_cast<std::size_t>(s_.CurrentChannel & 15)][static_cast<std::size_t>(sound)];
    // When the module has drum 2 selected and drum 5's entry 7 is edited, a select for 5 goes out
    // first, then entry 7; an edit of the select entry itself skips this step.
    if (entry != kDrumSelectEntry && selected != drum) {
        emitEdit(DrumParamMessage(s_.CurrentChannel, sound, kDrumSelectEntry, drum), true);
        selected = drum;
        emit drumSelected(sound, drum);
    }
    if (entry == kDrumSelectEntry) {
        // A select outside 0..kDrumCount-1 marks the selection unknown, so the next edit selects
        // again.
        selected = inRange(value, 0, kDrumCount - 1) ? value : -1;
        if (selected >= 0) emit drumSelected(sound, selected);
    }
    // An entry outside the stored range is neither stored nor recorded, but its message is still
    // sent below.
    if (inRange(entry, 0, kDrumEntryCount - 1)) {
        std::int16_t& slot = s_.Program.DrumParams[static_cast<std::size_t>(drum)][static_cast<std::size_t>(sound)]
                                                  [static_cast<std::size_t>(entry)];
        const int old = slot;
        slot = stored(value);
        // Selecting a drum is no edit of it.
        if (entry != kDrumSelectEntry)
            recordProgram(EditChange::Value(EditKind::DrumParam, s_.CurrentChannel, sound, drum, entry, old, slot));
        emit s_.drumParamStored(sound, drum, entry);
    }
    emitEdit(DrumParamMessage(s_.CurrentChannel, sound, entry, value), true);
}

void Senders::SetMixParam(int channel, int field, int value, bool record)
{
    if (!inRange(channel, 0, kChannels - 1) || !inRange(field, 0, kMixEntryCount - 1))
        return;
    std::int16_t& slot = s_.Mix.MixChannel[static_cast<std::size_t>(channel)][static_cast<std::size_t>(field)];
    const int old = slot;
    slot = stored(value);
    // With `record` false the value is still stored, reported and sent, but leaves no mix history
    // entry.
    if (record && s_.History)
        s_.History->record(HistoryBuffer::Mix, EditChange::Value(EditKind::MixParam, channel, 0, 0, field, old, slot),
                           BatchSending);
    emit s_.mixParamStored(channel, field);
    emitEdit(MixParamMessage(channel, field, value), true);
}

void Senders::PasteMixChannel(int channel)
{
    // Field numbers of a mix channel row: program 13, bank 14, then 15 up to the last pasted
    // field, 31.
    constexpr int kProgram = 13, kBank = 14, kEnable = 15, kLast = 31;
    if (!inRange(channel, 0, kChannels - 1))
        return;
    const auto clip = s_.Mix.MixChannel[kMixClipboardRow];
    // The whole paste is one batch and one history step; BeginBatch also empties any queue left
    // over.
    BeginBatch();
    SetMixParam(channel, kBank, clip[kBank]);
    SetMixParam(channel, kProgram, clip[kProgram]);
    for (int f = kEnable; f <= kLast; ++f)
        SetMixParam(channel, f, clip[static_cast<std::size_t>(f)]);
    SendBatch();
}

void Senders::SetMixLevelParam(int pot, int value)
{
    // Never stored here and never queued: a level change goes out at once, even during a batch.
    emitEdit(MixLevelMessage(s_.CurrentChannel, pot, value), false);
}

void Senders::SetGlobalParam(int entry, int value)
{
    // Entry 0 is never accepted; valid entries are 1..size-1 of the globals buffer.
    if (!inRange(entry, 1, static_cast<int>(s_.Globals.size()) - 1))
        return;
    std::int16_t& slot = s_.Globals[static_cast<std::size_t>(entry)];
    const int old = slot;
    slot = stored(value);
    if (s_.History)
        s_.History->record(HistoryBuffer::Globals,
                           EditChange::Value(EditKind::GlobalParam, 0, 0, 0, entry, old, slot), BatchSending);
    emit s_.globalParamStored(entry);
    emitEdit(GlobalParamMessage(entry, value), true);
}

void Senders::SetEffectParam(int function, int group, int page, int pot, int value)
{
    ParameterEdit e;
    e.mode = EditMode::Effects;
    e.function = function;
    e.group = group;
    e.page = page;
    // Effect parameter edits always address channel 0 and may be batched.
    e.channel = 0;
    e.pot = pot;
    e.value = value;
    emitEdit(ParameterEditMessage(e), true);
}

void Senders::SetEffectConfig(int value)
{
    ParameterEdit e;
    e.mode = EditMode::Effects;
    // Function 2 carries the effect configuration for the current channel and is always sent at
    // once.
    e.function = 2;
    e.channel = s_.CurrentChannel;
    e.value = value;
    emitEdit(ParameterEditMessage(e), false);
}

void Senders::SendProgramName(std::string_view name)
{
    const int sound = s_.CurrentSound;
    // Sound type 1 marks a drum set; an out-of-range sound counts as not one.
    const bool drumSet = inRange(sound, 0, kSoundCount - 1) && s_.Program.SoundParams[static_cast<std::size_t>(sound)][0] == 1;
    const std::vector<SysexMessage> messages = ProgramNameMessages(s_.CurrentChannel, drumSet, name);
    // Nothing is stored or recorded when no messages are built or compare is on.
    if (messages.empty() || programLocked())
        return;
    const std::string old = NameText(s_.Program.ProgramName);
    storeName(s_.Program.ProgramName, name);
    recordProgram(EditChange::Name(s_.CurrentChannel, sound, old, NameText(s_.Program.ProgramName)));
    emit s_.programNameStored();
    // Name messages always go straight to the link, never into a batch queue.
    for (const SysexMessage& m : messages)
        link_.SendSysex(m);
}

void Senders::SendMixName(std::string_view name)
{
    // The mix name has no compare lock and no history entry.
    storeName(s_.Mix.MixName, name);
    for (const SysexMessage& m : MixNameMessages(name))
        link_.SendSysex(m);
}

void Senders::BeginBatch()
{
    BatchQueue.clear();
    BatchSending = true;
    // A batch is one step of the program's history (a batch of mix edits leaves it empty).
    if (!batchStepOpen_ && s_.History) {
        batchStepOpen_ = true;
        s_.History->beginStep(HistoryBuffer::Program);
    }
}

void Senders::SendBatch()
{
    BatchSending = false;
    // std::exchange reads and clears the flag, so the step opened by BeginBatch is closed exactly
    // once.
    if (std::exchange(batchStepOpen_, false) && s_.History)
        s_.History->endStep(HistoryBuffer::Program);
    // The run exists only in this stack frame, so the presenter must finish with it before
    // returning.
    BatchRun run(link_, BatchQueue);
    batchRunning_ = true;
    if (presenter_) {
        presenter_(run);
    } else if (run.count() > 0) {
        // The local loop handles timer ticks and other events until finished quits it; batchBusy
        // stays true meanwhile.
        QEventLoop loop;
        connect(&run, &BatchRun::finished, &loop, &QEventLoop::quit);
        run.start();
        if (!run.done())
            loop.exec();
    }
    batchRunning_ = false;
    // Emitted after every SendBatch, including one with an empty queue.
    emit s_.batchFinished();
}

}  // namespace tonesmith
