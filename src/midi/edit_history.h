#pragma once
// The edit history: one undo/redo list per edit buffer. The senders record every change they
// store; windows never record, they only mark where a step begins and ends. Undo and redo go back
// through the same senders, so the module hears them like any other edit. A window that shows
// several buffers undoes whichever of them changed last: every step carries its place in one order.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonesmith {

class Session;

enum class HistoryBuffer { Program, Effects, Globals, Mix };
inline constexpr int kHistoryBufferCount = 4;
// Steps kept per buffer; the oldest go first.
inline constexpr int kHistoryDepth = 256;

// The buffers one window shows; its Undo and Redo take the latest step among them.
class HistoryBuffers {
public:
    constexpr HistoryBuffers(HistoryBuffer buffer) : bits_(bit(buffer)) {}
    constexpr HistoryBuffers(std::initializer_list<HistoryBuffer> buffers)
    {
        for (HistoryBuffer b : buffers)
            bits_ |= bit(b);
    }
    constexpr bool has(HistoryBuffer buffer) const { return (bits_ & bit(buffer)) != 0; }
    constexpr bool several() const { return (bits_ & (bits_ - 1)) != 0; }

private:
    static constexpr unsigned bit(HistoryBuffer b) { return 1u << static_cast<unsigned>(b); }
    unsigned bits_ = 0;
};

// The sender that stored a change: undo and redo call the same one again.
enum class EditKind {
    SoundParam, VoiceGroup, SoundType, SoundEnable, DrumParam, ProgramName, EffectField, EffectConfig, GlobalParam, MixParam
};

struct EditChange {
    EditKind kind = EditKind::SoundParam;
    int channel = 0;
    int sound = 0;
    int drum = 0;
    int field = 0; // sound field, or drum entry
    int oldValue = 0;
    int newValue = 0;
    std::string oldName; // ProgramName only
    std::string newName;
    int configuration = -1; // effect changes: the configuration shown when it was made

    static EditChange Value(EditKind kind, int channel, int sound, int drum, int field, int oldValue, int newValue)
    {
        EditChange c;
        c.kind = kind;
        c.channel = channel;
        c.sound = sound;
        c.drum = drum;
        c.field = field;
        c.oldValue = oldValue;
        c.newValue = newValue;
        return c;
    }
    static EditChange Name(int channel, int sound, std::string oldName, std::string newName)
    {
        EditChange c = Value(EditKind::ProgramName, channel, sound, 0, 0, 0, 0);
        c.oldName = std::move(oldName);
        c.newName = std::move(newName);
        return c;
    }

    static EditChange Effect(EditKind kind, int channel, int configuration, int field, int oldValue, int newValue)
    {
        EditChange c = Value(kind, channel, 0, 0, field, oldValue, newValue);
        c.configuration = configuration;
        return c;
    }

    bool sameTarget(const EditChange& o) const
    {
        return kind == o.kind && channel == o.channel && sound == o.sound && drum == o.drum && field == o.field
            && configuration == o.configuration;
    }
    bool isEmpty() const { return kind == EditKind::ProgramName ? oldName == newName : oldValue == newValue; }
};

struct EditStep {
    std::vector<EditChange> changes;
    bool batch = false; // went out as a batch, so it goes back as one
    QString caption; // set by whoever marked the step; else made from the changes
    std::uint64_t order = 0; // when it last went onto its list, across all buffers
};

class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(Session& session, QObject* parent = nullptr);

    // Steps nest: only the outermost end closes one. Changes recorded with no open step form one
    // step each. `caption` names the step in the menus ("Paste"); the first caption given wins.
    void beginStep(HistoryBuffer buffer, const QString& caption = {});
    void endStep(HistoryBuffer buffer);

    // Marks one step for its lifetime; a null history does nothing.
    class Step {
    public:
        Step(EditHistory* history, HistoryBuffer buffer, const QString& caption = {});
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        EditHistory* history_;
        HistoryBuffer buffer_;
    };

    // What the senders call after storing. Ignored while undo or redo runs. A change of a field that
    // the open step already holds keeps its first old value and takes the new one.
    void record(HistoryBuffer buffer, const EditChange& change, bool batched);

    bool canUndo(HistoryBuffers buffers) const;
    bool canRedo(HistoryBuffers buffers) const;
    // Menu captions: "&Undo Sound 2 Filter Frq", "&Redo Program Name"; plain "&Undo" when empty.
    // Where several buffers are asked, the caption names the step's buffer: "&Undo Chn 4 Pan (Mix)".
    QString undoText(HistoryBuffers buffers) const;
    QString redoText(HistoryBuffers buffers) const;
    int undoCount(HistoryBuffer buffer) const;
    int redoCount(HistoryBuffer buffer) const;
    const EditStep* nextUndo(HistoryBuffer buffer) const;
    // The buffer among `buffers` whose next undo (redo) step is the most recent one, if any.
    std::optional<HistoryBuffer> undoBuffer(HistoryBuffers buffers) const;
    std::optional<HistoryBuffer> redoBuffer(HistoryBuffers buffers) const;

    // Among several buffers, undo takes back the step made last and redo restores the one taken
    // back last.
    void undo(HistoryBuffers buffers);
    void redo(HistoryBuffers buffers);
    void clear(HistoryBuffer buffer);

    // Effect changes go back through whoever owns the effect editing (it knows the configuration shown).
    void setEffectReplayer(std::function<void(const EditChange&, bool forward)> replayer)
    {
        effectReplayer_ = std::move(replayer);
    }

    // True while undo or redo sends: nothing is recorded then.
    bool replaying() const { return replaying_; }

    // What a step is called in the menus.
    static QString StepCaption(const EditStep& step);
    static QString ChangeCaption(const EditChange& change);
    // "Program", "Effects", "Globals", "Mix".
    static QString BufferName(HistoryBuffer buffer);

signals:
    void changed(tonesmith::HistoryBuffer buffer);

private:
    struct Track {
        std::deque<EditStep> undo;
        std::vector<EditStep> redo;
        int depth = 0;
        EditStep open;
    };
    Track& track(HistoryBuffer b) { return tracks_[static_cast<std::size_t>(b)]; }
    const Track& track(HistoryBuffer b) const { return tracks_[static_cast<std::size_t>(b)]; }
    // Moves the open step onto the undo list (dropping it when nothing changed in the end).
    void commit(HistoryBuffer buffer);
    std::optional<HistoryBuffer> latest(HistoryBuffers buffers, bool undoList) const;
    bool busy() const;
    void replay(HistoryBuffer buffer, const EditStep& step, bool forward);
    void apply(const EditChange& change, bool forward, int& selectedDrumSound, int& selectedDrum);
    // Sends every field of `sound` as the edit buffer holds it.
    void resendSound(int sound);
    bool locked() const;

    Session& s_;
    std::array<Track, kHistoryBufferCount> tracks_;
    bool replaying_ = false;
    std::uint64_t order_ = 0;
    std::function<void(const EditChange&, bool forward)> effectReplayer_;
};

} // namespace tonesmith
