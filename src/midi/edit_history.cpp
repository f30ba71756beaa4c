/*
 * Keeps a separate undo and redo list for each history buffer (Program, Effects, Globals, Mix) and
 * plays steps back through the senders. Edits come in through record(), and a Step object groups
 * every change made while it lives into one step. commit() stamps each step with a counter shared
 * by all buffers, so undo and redo over several buffers take whichever buffer's top step is
 * newest. While a step replays, recording is switched off, and the current channel, sound and drum
 * are put back afterwards. Compare mode locks the history, and a newly decoded program or mix
 * clears that buffer's lists.
 */
#include "midi/edit_history.h"

#include <algorithm>

#include "codec/effect_rows.h"
#include "codec/globals_layout.h"
#include "codec/mix_fields.h"
#include "midi/compare_mode.h"
#include "midi/senders.h"
#include "protocol/address_tables.h"
#include "session/session.h"

namespace tonesmith {

EditHistory::EditHistory(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    // A new program or mix is a new history.
    connect(&s_, &Session::programDecoded, this, [this] { clear(HistoryBuffer::Program); });
    connect(&s_, &Session::mixDecoded, this, [this] { clear(HistoryBuffer::Mix); });
}

// A null history makes the step inert. Nested steps on the same buffer share one open step through
// the depth count, so only the outermost destructor commits.
EditHistory::Step::Step(EditHistory* history, HistoryBuffer buffer, const QString& caption)
    : history_(history), buffer_(buffer)
{
    if (history_) history_->beginStep(buffer_, caption);
}

EditHistory::Step::~Step()
{
    if (history_) history_->endStep(buffer_);
}

void EditHistory::beginStep(HistoryBuffer buffer, const QString& caption)
{
    // Undo's own batch opens steps too; they must not wrap what undo sends.
    if (replaying_) return;
    Track& t = track(buffer);
    // Only the outermost begin starts a fresh step. An outer step with an empty caption lets the
    // first inner caption name the step.
    if (t.depth++ == 0) t.open = EditStep {};
    if (t.open.caption.isEmpty()) t.open.caption = caption;
}

void EditHistory::endStep(HistoryBuffer buffer)
{
    if (replaying_) return;
    Track& t = track(buffer);
    // An end with no open step is ignored. undo() commits an open step without lowering depth, so
    // a drag's remaining changes collect into a new step that commits on release.
    if (t.depth == 0) return;
    if (--t.depth == 0) commit(buffer);
}

void EditHistory::record(HistoryBuffer buffer, const EditChange& change, bool batched)
{
    if (replaying_) return;
    Track& t = track(buffer);
    // Outside any Step, each record is a step of its own, committed at once.
    const bool single = t.depth == 0;
    if (single) t.open = EditStep {};
    // Once any change in a step is batched, the whole step replays as a batch.
    t.open.batch = t.open.batch || batched;
    bool merged = false;
    // A repeated target keeps its first old value and takes the latest new value. For example, a
    // drag from 10 to 12 and then to 15 is stored as one change from 10 to 15.
    for (EditChange& held : t.open.changes) {
        if (held.sameTarget(change)) {
            held.newValue = change.newValue;
            held.newName = change.newName;
            merged = true;
            break;
        }
    }
    if (!merged) t.open.changes.push_back(change);
    if (single) commit(buffer);
}

void EditHistory::commit(HistoryBuffer buffer)
{
    Track& t = track(buffer);
    EditStep step = std::move(t.open);
    t.open = EditStep {};
    // Changes that isEmpty() flags are dropped. A step left with no changes is not stored, and in
    // that case the redo list is kept.
    std::erase_if(step.changes, [](const EditChange& c) { return c.isEmpty(); });
    if (step.changes.empty()) return;
    // The counter is shared across buffers and starts from 1, so a real step's order is never 0.
    step.order = ++order_;
    t.undo.push_back(std::move(step));
    // Beyond kHistoryDepth steps, the oldest are discarded.
    while (t.undo.size() > static_cast<std::size_t>(kHistoryDepth))
        t.undo.pop_front();
    // A new edit makes the redo list unreachable, so it is cleared.
    t.redo.clear();
    emit changed(buffer);
}

bool EditHistory::canUndo(HistoryBuffers buffers) const
{
    // While compare is on, this reports false even if steps exist.
    return !locked() && undoBuffer(buffers).has_value();
}
bool EditHistory::canRedo(HistoryBuffers buffers) const
{
    return !locked() && redoBuffer(buffers).has_value();
}
int EditHistory::undoCount(HistoryBuffer buffer) const
{
    return static_cast<int>(track(buffer).undo.size());
}
int EditHistory::redoCount(HistoryBuffer buffer) const
{
    return static_cast<int>(track(buffer).redo.size());
}

const EditStep* EditHistory::nextUndo(HistoryBuffer buffer) const
{
    const Track& t = track(buffer);
    // The pointer refers into the deque and is valid only until the track changes.
    return t.undo.empty() ? nullptr : &t.undo.back();
}

// Among the chosen buffers, picks the one whose top step (undo or redo list) has the highest
// order. If Program's top step has order 7 and Mix's has 9, Mix is picked. Orders are unique, so
// there are no ties.
std::optional<HistoryBuffer> EditHistory::latest(HistoryBuffers buffers, bool undoList) const
{
    std::optional<HistoryBuffer> found;
    std::uint64_t newest = 0;
    for (int i = 0; i < kHistoryBufferCount; ++i) {
        const auto b = static_cast<HistoryBuffer>(i);
        if (!buffers.has(b)) continue;
        const Track& t = track(b);
        const EditStep* top = undoList ? (t.undo.empty() ? nullptr : &t.undo.back())
                                       : (t.redo.empty() ? nullptr : &t.redo.back());
        if (top && (!found || top->order > newest)) {
            found = b;
            newest = top->order;
        }
    }
    return found;
}

std::optional<HistoryBuffer> EditHistory::undoBuffer(HistoryBuffers buffers) const
{
    return latest(buffers, true);
}

std::optional<HistoryBuffer> EditHistory::redoBuffer(HistoryBuffers buffers) const
{
    return latest(buffers, false);
}

QString EditHistory::BufferName(HistoryBuffer buffer)
{
    switch (buffer) {
    case HistoryBuffer::Program:
        return QStringLiteral("Program");
    case HistoryBuffer::Effects:
        return QStringLiteral("Effects");
    case HistoryBuffer::Globals:
        return QStringLiteral("Globals");
    case HistoryBuffer::Mix:
        // Mix, and any value outside the enum, falls through to "Mix".
        break;
    }
    return QStringLiteral("Mix");
}

namespace {

QString menuText(const QString& verb, const EditStep* step)
{
    if (!step) return verb;
    QString caption = EditHistory::StepCaption(*step);
    // Doubling each ampersand keeps a caption's & from being taken as a menu mnemonic.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return verb + QLatin1Char(' ') + caption;
}

} // namespace

QString EditHistory::undoText(HistoryBuffers buffers) const
{
    const std::optional<HistoryBuffer> b = undoBuffer(buffers);
    if (!b) return QStringLiteral("&Undo");
    const QString text = menuText(QStringLiteral("&Undo"), &track(*b).undo.back());
    // The buffer name is added only when the menu covers more than one buffer.
    return buffers.several() ? text + QStringLiteral(" (") + BufferName(*b) + QLatin1Char(')') : text;
}

QString EditHistory::redoText(HistoryBuffers buffers) const
{
    const std::optional<HistoryBuffer> b = redoBuffer(buffers);
    if (!b) return QStringLiteral("&Redo");
    const QString text = menuText(QStringLiteral("&Redo"), &track(*b).redo.back());
    return buffers.several() ? text + QStringLiteral(" (") + BufferName(*b) + QLatin1Char(')') : text;
}

QString EditHistory::ChangeCaption(const EditChange& c)
{
    // Sounds are shown counted from 1.
    const QString sound = QStringLiteral("Sound %1 ").arg(c.sound + 1);
    switch (c.kind) {
    case EditKind::ProgramName:
        return QStringLiteral("Program Name");
    case EditKind::SoundEnable:
        return sound + QStringLiteral("Enable");
    case EditKind::DrumParam:
        return sound + QStringLiteral("Drum %1 ").arg(c.drum + 1)
            + QString::fromLatin1(DrumEntryName(c.field).data(), static_cast<qsizetype>(DrumEntryName(c.field).size()));
    case EditKind::EffectField:
    case EditKind::EffectConfig:
        return QString::fromStdString(EffectFieldName(c.configuration, c.field));
    case EditKind::GlobalParam: {
        const std::string_view caption = GlobalEntryCaption(c.field);
        // The global caption is trimmed of surrounding spaces.
        return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())).trimmed();
    }
    case EditKind::MixParam: {
        const std::string_view name = MixFieldName(c.field);
        return QStringLiteral("Chn %1 ").arg(c.channel + 1)
            + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    case EditKind::SoundParam:
    case EditKind::VoiceGroup:
    case EditKind::SoundType:
        break;
    }
    // Sound parameters, voice groups and type switches are all named by their sound field. A field
    // with no name is shown by its number.
    const std::string_view name = SoundFieldName(c.field);
    if (name.empty()) return sound + QStringLiteral("Field %1").arg(c.field);
    return sound + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString EditHistory::StepCaption(const EditStep& step)
{
    if (!step.caption.isEmpty()) return step.caption;
    if (step.changes.empty()) return {};
    const QString first = ChangeCaption(step.changes.front());
    if (step.changes.size() == 1) return first;
    // For example, three changes with no caption read "<first change> and 2 more".
    return first + QStringLiteral(" and %1 more").arg(step.changes.size() - 1);
}

bool EditHistory::locked() const
{
    return s_.Compare && s_.Compare->isOn();
}

bool EditHistory::busy() const
{
    // Ctrl+Z while a batch goes out behind the progress window waits for it.
    return replaying_ || locked() || !s_.Send || s_.Send->batchBusy();
}

void EditHistory::undo(HistoryBuffers buffers)
{
    if (busy()) return;
    // Ctrl+Z in the middle of a drag: what the drag did so far is a step of its own; the rest of the
    // drag, up to its release, makes another.
    for (int i = 0; i < kHistoryBufferCount; ++i) {
        const auto b = static_cast<HistoryBuffer>(i);
        // Commits any step still open in the chosen buffers, so what a drag has done so far can be
        // undone.
        if (buffers.has(b) && track(b).depth > 0) commit(b);
    }
    const std::optional<HistoryBuffer> buffer = undoBuffer(buffers);
    if (!buffer) return;
    Track& t = track(*buffer);
    EditStep step = std::move(t.undo.back());
    t.undo.pop_back();
    replay(*buffer, step, false);
    // The moved step gets a fresh order, so a following redo or undo across buffers reaches it
    // first.
    step.order = ++order_;
    t.redo.push_back(std::move(step));
    emit changed(*buffer);
}

void EditHistory::redo(HistoryBuffers buffers)
{
    if (busy()) return;
    const std::optional<HistoryBuffer> buffer = redoBuffer(buffers);
    if (!buffer) return;
    Track& t = track(*buffer);
    EditStep step = std::move(t.redo.back());
    t.redo.pop_back();
    replay(*buffer, step, true);
    step.order = ++order_;
    t.undo.push_back(std::move(step));
    emit changed(*buffer);
}

void EditHistory::clear(HistoryBuffer buffer)
{
    Track& t = track(buffer);
    const bool had = !t.undo.empty() || !t.redo.empty();
    t.undo.clear();
    t.redo.clear();
    t.open = EditStep {};
    if (had) emit changed(buffer);
}

void EditHistory::replay(HistoryBuffer, const EditStep& step, bool forward)
{
    // Set for the whole replay, so the senders' own records and Steps leave the history untouched.
    replaying_ = true;
    const int sound = s_.CurrentSound;
    const int drum = s_.CurrentDrum;
    const int channel = s_.CurrentChannel;
    Senders& send = *s_.Send;
    // Taking back a type switch resends the whole sound: a long run of messages wants pacing.
    const bool batch = step.batch || (!forward && std::ranges::any_of(step.changes, [](const EditChange& c) {
        return c.kind == EditKind::SoundType;
    }));
    if (batch) send.BeginBatch();
    // -1 means no drum has been selected yet in this replay, so the first drum change always
    // selects its drum.
    int selectedSound = -1;
    int selectedDrum = -1;
    if (forward) {
        for (const EditChange& c : step.changes)
            apply(c, true, selectedSound, selectedDrum);
    } else {
        // Backwards, except that a voice group goes out before the voice it limits (the module
        // clamps a voice to its group's range).
        std::vector<const EditChange*> order;
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            order.push_back(&*it);
        // stable_partition keeps the reversed order within the moved changes and within the rest.
        std::stable_partition(order.begin(), order.end(), [](const EditChange* c) {
            return c->kind == EditKind::VoiceGroup || (c->kind == EditKind::DrumParam && c->field == 2);
        });
        for (const EditChange* c : order)
            apply(*c, false, selectedSound, selectedDrum);
    }
    if (batch) send.SendBatch();
    // apply() moves the current channel, sound and drum to each change's target. The user's
    // selection is restored here.
    s_.CurrentChannel = channel;
    s_.CurrentSound = sound;
    s_.CurrentDrum = drum;
    replaying_ = false;
}

void EditHistory::apply(const EditChange& c, bool forward, int& selectedSound, int& selectedDrum)
{
    Senders& send = *s_.Send;
    const int value = forward ? c.newValue : c.oldValue;
    // The senders act on the current channel and sound, so these are pointed at the change's
    // target first.
    s_.CurrentChannel = c.channel;
    s_.CurrentSound = c.sound;
    switch (c.kind) {
    case EditKind::SoundParam:
        send.SetSoundParam(c.field, value);
        break;
    case EditKind::VoiceGroup:
        send.SetVoiceGroup(value);
        break;
    case EditKind::SoundType:
        send.SetSoundType(value);
        // The module fills a sound afresh when its type changes; the edit buffer still holds the
        // sound as it was, so taking the switch back sends all of it.
        if (!forward) {
            resendSound(c.sound);
            selectedSound = c.sound;
            // After a resend, CurrentDrum is left on the last drum that resendSound selected, so a
            // following drum change is compared against that drum.
            selectedDrum = s_.CurrentDrum;
        }
        break;
    case EditKind::SoundEnable:
        send.SetSoundEnable(c.channel, c.sound, value);
        break;
    case EditKind::DrumParam:
        s_.CurrentDrum = c.drum;
        // The module edits the drum it has selected, which need not be this one.
        if (selectedSound != c.sound || selectedDrum != c.drum) {
            send.SetDrumParam(kDrumSelectEntry, c.drum);
            selectedSound = c.sound;
            selectedDrum = c.drum;
        }
        send.SetDrumParam(c.field, value);
        break;
    case EditKind::ProgramName:
        send.SendProgramName(forward ? c.newName : c.oldName);
        break;
    case EditKind::EffectField:
    case EditKind::EffectConfig:
        // Effect changes go through a replayer set from outside. If none is set, they are skipped.
        if (effectReplayer_) effectReplayer_(c, forward);
        break;
    case EditKind::GlobalParam:
        send.SetGlobalParam(c.field, value);
        break;
    case EditKind::MixParam:
        send.SetMixParam(c.channel, c.field, value);
        break;
    }
}

// Resends the sound from the edit buffer. When field 0 is 1, each drum is selected in turn and its
// entries from kDrumAddressFirst up to the select entry are sent. Otherwise the voice group is
// sent, followed by the remaining fields.
void EditHistory::resendSound(int sound)
{
    Senders& send = *s_.Send;
    const auto& fields = s_.Program.SoundParams[static_cast<std::size_t>(sound)];
    if (fields[0] == 1) {
        for (int d = 0; d < kDrumCount; ++d) {
            s_.CurrentDrum = d;
            send.SetDrumParam(kDrumSelectEntry, d);
            const auto& entries = s_.Program.DrumParams[static_cast<std::size_t>(d)][static_cast<std::size_t>(sound)];
            for (int e = kDrumAddressFirst; e < kDrumSelectEntry; ++e)
                send.SetDrumParam(e, entries[static_cast<std::size_t>(e)]);
        }
        return;
    }
    // The voice group first: it limits the wave number that follows.
    send.SetVoiceGroup(fields[1]);
    // Field 1 has already gone out as the voice group, and the last field is not sent.
    for (int f = 2; f < kSoundFieldCount - 1; ++f)
        send.SetSoundParam(f, fields[static_cast<std::size_t>(f)]);
}

} // namespace tonesmith
