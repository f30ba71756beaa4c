#pragma once
// The MIDI monitor's list: what the traffic recorder holds, pulled every 100 ms, filtered by
// direction, port, kind, channel and text. Rows are described only when a view asks for them
// (a text filter describes the rows it tests). Copy and save work on the rows that are shown.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "midi/midi_traffic.h"
#include "protocol/message_describer.h"

namespace tonesmith {

struct MonitorFilter {
    std::optional<MidiDirection> direction;
    QString port; // empty: every port
    std::optional<MessageKind> kind;
    int channel = -1; // 0..15, -1 every channel
    QString text; // found in the bytes' hex or the description, any case
    friend bool operator==(const MonitorFilter&, const MonitorFilter&) = default;
};

class MidiMonitorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Direction, Port, Bytes, Description, ColumnCount };
    static constexpr int kPullIntervalMs = 100;
    // The bytes column shows this many, then the length.
    static constexpr std::size_t kShownBytes = 12;

    // Listens to `traffic`, which must outlive the model.
    explicit MidiMonitorModel(MidiTraffic& traffic, QObject* parent = nullptr);
    ~MidiMonitorModel() override;

    // What the effect edits are named by (the current configuration).
    void setContext(std::function<DescribeContext()> context) { context_ = std::move(context); }

    // Open: the ports' taps record and the list follows them. Closed or paused: nothing is recorded.
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // Forgets everything recorded so far.
    void clear();
    // Takes in what was recorded since the last pull (the timer calls it).
    void pull();

    void setFilter(const MonitorFilter& filter);
    const MonitorFilter& filter() const { return filter_; }
    // The ports seen so far, in the order they first appeared.
    const QStringList& ports() const { return ports_; }
    // Everything held, shown or not.
    int heldCount() const { return static_cast<int>(all_.size()); }

    const TrafficEntry& entry(int row) const { return *shown_[static_cast<std::size_t>(row)]; }
    // One line per row: time, direction, port, every byte, description, and the drop mark.
    QString rowsText(const std::vector<int>& rows) const;
    QString shownText() const;
    // The shown whole SysEx messages, byte for byte, in order.
    std::vector<std::uint8_t> shownSysex() const;
    // Write the shown rows through the atomic writer; empty on success, else why not.
    std::string saveText(const QString& path) const;
    std::string saveSysex(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void portsChanged();
    void countsChanged();

private:
    bool passes(const TrafficEntry& e) const;
    const QString& description(const TrafficEntry& e) const;
    QString lineOf(const TrafficEntry& e) const;
    void refilter();

    MidiTraffic& traffic_;
    std::function<DescribeContext()> context_;
    QTimer timer_;
    bool open_ = false;
    bool paused_ = false;
    std::uint64_t next_ = 0;
    std::deque<TrafficEntryPtr> all_;
    std::vector<TrafficEntryPtr> shown_;
    MonitorFilter filter_;
    QStringList ports_;
    // Descriptions of rows asked for; dropped wholesale when large.
    mutable std::unordered_map<std::uint64_t, QString> described_;
};

// "F0 00 00 0E 0E 02 01 ... F7 (408 bytes)" when longer than `shown`, else every byte.
QString BytesText(const std::vector<std::uint8_t>& bytes, std::size_t shown);

} // namespace tonesmith
