/*
 * Turns the traffic recorder's entries into the monitor's table rows. The timer that setOpen
 * starts calls pull, which takes every entry from sequence next_ on, drops the held rows the
 * recorder no longer keeps, appends each new entry to all_ and the ones that pass the filter to
 * shown_, and sends row-removal and row-insertion notices. A filter change rebuilds shown_ from
 * all_ with a model reset. Descriptions are made only when asked for and cached by sequence
 * number. The table cells, the copy text and both savers read shown_ alone.
 */
#include "midi/midi_monitor_model.h"

#include <QDateTime>

#include <span>

#include "session/whole_file.h"

namespace tonesmith {

namespace {

// Size at which the description cache is emptied whole, not trimmed entry by entry; rows asked for
// after that are described again.
constexpr std::size_t kDescribedLimit = 4096;
const QString kDropMark = QStringLiteral("dropped by the port");

QString DirectionText(MidiDirection d)
{
    return d == MidiDirection::In ? QStringLiteral("In") : QStringLiteral("Out");
}

// Passing the full size as `shown` keeps BytesText from ever cutting the list.
QString AllHex(const std::vector<std::uint8_t>& bytes)
{
    return BytesText(bytes, bytes.size());
}

// Only frames that open with F0 and close with F7 count; shownSysex joins just these.
bool WholeSysex(const std::vector<std::uint8_t>& b)
{
    return b.size() >= 2 && b.front() == 0xF0 && b.back() == 0xF7;
}

} // namespace

// When cut, shown-1 bytes are printed, then an ellipsis, the last byte and the length, so the text
// still shows `shown` byte values. With 20 bytes and shown 12, the first 11 bytes are printed,
// then " … F7 (20 bytes)".
QString BytesText(const std::vector<std::uint8_t>& bytes, std::size_t shown)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const bool cut = bytes.size() > shown;
    const std::size_t head = cut && shown > 0 ? shown - 1 : bytes.size();
    QString text;
    // Three characters per byte, plus room for the tail of a cut list.
    text.reserve(static_cast<qsizetype>(head * 3 + 24));
    for (std::size_t i = 0; i < head; ++i) {
        if (i) text += QLatin1Char(' ');
        // High nibble first, upper-case digits.
        text += QLatin1Char(kDigits[bytes[i] >> 4]);
        text += QLatin1Char(kDigits[bytes[i] & 0xF]);
    }
    if (cut) {
        const std::uint8_t last = bytes.back();
        text += QStringLiteral(" \u2026 ") + QLatin1Char(kDigits[last >> 4]) + QLatin1Char(kDigits[last & 0xF])
            + QStringLiteral(" (%1 bytes)").arg(bytes.size());
    }
    return text;
}

MidiMonitorModel::MidiMonitorModel(MidiTraffic& traffic, QObject* parent)
    : QAbstractTableModel(parent), traffic_(traffic)
{
    timer_.setInterval(kPullIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MidiMonitorModel::pull);
}

MidiMonitorModel::~MidiMonitorModel()
{
    // Recording is switched off only when this model had it on, that is while open and not paused,
    // the same test setOpen and setPaused use.
    if (open_ && !paused_) traffic_.setRecording(false);
}

void MidiMonitorModel::setOpen(bool open)
{
    if (open == open_) return;
    open_ = open;
    // Recording runs only while the monitor is open and not paused.
    traffic_.setRecording(open_ && !paused_);
    if (open_) {
        timer_.start();
        // Takes in what is already held at once, without waiting one timer interval.
        pull();
    } else {
        timer_.stop();
    }
}

void MidiMonitorModel::setPaused(bool paused)
{
    if (paused == paused_) return;
    // What came before the pause is still listed; nothing is recorded until it ends.
    if (paused) pull();
    paused_ = paused;
    traffic_.setRecording(open_ && !paused_);
    if (open_ && !paused_)
        timer_.start();
    else
        timer_.stop();
}

void MidiMonitorModel::clear()
{
    // The recorder is emptied first; the model's lists and its description cache are then reset
    // together.
    traffic_.clear();
    beginResetModel();
    all_.clear();
    shown_.clear();
    described_.clear();
    endResetModel();
    emit countsChanged();
}

void MidiMonitorModel::pull()
{
    // The batch holds the entries from next_ on, and firstKept, the oldest sequence the recorder
    // still holds.
    MidiTraffic::Batch batch = traffic_.since(next_);
    // Entries the recorder let go (bounds, Clear) leave the list too; they are always the oldest.
    while (!all_.empty() && all_.front()->sequence < batch.firstKept)
        all_.pop_front();
    // shown_ is in sequence order, so the rows that are gone form a prefix and leave in one
    // removal notice.
    std::size_t gone = 0;
    while (gone < shown_.size() && shown_[gone]->sequence < batch.firstKept)
        ++gone;
    if (gone) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    if (batch.added.empty()) {
        // With nothing new, the counts change only when rows left.
        if (gone) emit countsChanged();
        return;
    }
    // Moves past the newest entry so the next pull does not take it again; a batch ending at 41
    // sets next_ to 42.
    next_ = batch.added.back()->sequence + 1;
    std::vector<TrafficEntryPtr> passing;
    bool newPort = false;
    for (TrafficEntryPtr& e : batch.added) {
        if (!ports_.contains(e->port)) {
            ports_ << e->port;
            newPort = true;
        }
        if (passes(*e)) passing.push_back(e);
        // all_ and passing share the same entry; the pointer is copied into passing before it is
        // moved.
        all_.push_back(std::move(e));
    }
    if (!passing.empty()) {
        // New rows always go after the existing ones, since their sequences are higher than any
        // shown row.
        const int first = static_cast<int>(shown_.size());
        beginInsertRows({}, first, first + static_cast<int>(passing.size()) - 1);
        shown_.insert(shown_.end(), passing.begin(), passing.end());
        endInsertRows();
    }
    if (newPort) emit portsChanged();
    emit countsChanged();
}

void MidiMonitorModel::setFilter(const MonitorFilter& filter)
{
    if (filter == filter_) return;
    filter_ = filter;
    refilter();
}

void MidiMonitorModel::refilter()
{
    beginResetModel();
    shown_.clear();
    for (const TrafficEntryPtr& e : all_)
        if (passes(*e)) shown_.push_back(e);
    endResetModel();
    emit countsChanged();
}

bool MidiMonitorModel::passes(const TrafficEntry& e) const
{
    // Cheapest tests first: the message is classified only when a kind or channel filter is set,
    // and described only for a text filter.
    if (filter_.direction && e.direction != *filter_.direction) return false;
    if (!filter_.port.isEmpty() && e.port != filter_.port) return false;
    if (filter_.kind || filter_.channel >= 0) {
        const MessageDescription c = ClassifyMessage(e.bytes);
        if (filter_.kind && c.kind != *filter_.kind) return false;
        if (filter_.channel >= 0 && c.channel != filter_.channel) return false;
    }
    if (!filter_.text.isEmpty()) {
        // The text may match the description, the full hex or the port name, in any case; "f0 00"
        // matches a row whose bytes begin "F0 00".
        if (!description(e).contains(filter_.text, Qt::CaseInsensitive)
            && !AllHex(e.bytes).contains(filter_.text, Qt::CaseInsensitive)
            && !e.port.contains(filter_.text, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

const QString& MidiMonitorModel::description(const TrafficEntry& e) const
{
    // The returned reference points into the cache and holds only until the cache is next emptied
    // at its limit.
    if (auto it = described_.find(e.sequence); it != described_.end()) return it->second;
    if (described_.size() >= kDescribedLimit) described_.clear();
    // Without a context function the default context names the effects.
    const DescribeContext context = context_ ? context_() : DescribeContext {};
    return described_.emplace(e.sequence, QString::fromStdString(DescribeMessage(e.bytes, context).text)).first->second;
}

QString MidiMonitorModel::lineOf(const TrafficEntry& e) const
{
    QString line = QDateTime::fromMSecsSinceEpoch(e.msecsSinceEpoch).toString(QStringLiteral("hh:mm:ss.zzz"))
        + QLatin1Char('\t') + DirectionText(e.direction) + QLatin1Char('\t') + e.port + QLatin1Char('\t')
        + AllHex(e.bytes) + QLatin1Char('\t') + description(e);
    // Entries the port dropped (status filtered, SysEx delivery off, closed output or failed
    // write) get the drop mark.
    if (e.dropped.load(std::memory_order_relaxed)) line += QStringLiteral(" [") + kDropMark + QLatin1Char(']');
    return line;
}

QString MidiMonitorModel::rowsText(const std::vector<int>& rows) const
{
    QString text;
    for (int row : rows)
        if (row >= 0 && row < rowCount()) text += lineOf(entry(row)) + QStringLiteral("\r\n");
    return text;
}

QString MidiMonitorModel::shownText() const
{
    QString text;
    for (const TrafficEntryPtr& e : shown_)
        text += lineOf(*e) + QStringLiteral("\r\n");
    return text;
}

std::vector<std::uint8_t> MidiMonitorModel::shownSysex() const
{
    std::vector<std::uint8_t> bytes;
    for (const TrafficEntryPtr& e : shown_)
        if (WholeSysex(e->bytes)) bytes.insert(bytes.end(), e->bytes.begin(), e->bytes.end());
    return bytes;
}

std::string MidiMonitorModel::saveText(const QString& path) const
{
    // The shown text is saved as UTF-8; the writer's result is passed on unchanged.
    const QByteArray text = shownText().toUtf8();
    return WriteWholeFileBytes(path.toStdString(),
        std::span(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<std::size_t>(text.size())));
}

std::string MidiMonitorModel::saveSysex(const QString& path) const
{
    const std::vector<std::uint8_t> bytes = shownSysex();
    return WriteWholeFileBytes(path.toStdString(), bytes);
}

int MidiMonitorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int MidiMonitorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MidiMonitorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TrafficEntry& e = entry(index.row());
    const bool dropped = e.dropped.load(std::memory_order_relaxed);
    // The bytes cell shows at most kShownBytes values, while its tooltip lists every byte.
    if (role == Qt::ToolTipRole && index.column() == Bytes) return AllHex(e.bytes);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Time:
        return QDateTime::fromMSecsSinceEpoch(e.msecsSinceEpoch).toString(QStringLiteral("hh:mm:ss.zzz"));
    case Direction:
        return DirectionText(e.direction);
    case Port:
        return e.port;
    case Bytes:
        return BytesText(e.bytes, kShownBytes);
    case Description:
        return dropped ? description(e) + QStringLiteral(" [") + kDropMark + QLatin1Char(']') : description(e);
    default:
        return {};
    }
}

QVariant MidiMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList kHeaders {QStringLiteral("Time"), QStringLiteral("Dir"), QStringLiteral("Port"),
        QStringLiteral("Bytes"), QStringLiteral("Description")};
    // A section outside the five headers gets an empty value.
    return section >= 0 && section < kHeaders.size() ? kHeaders[section] : QVariant();
}

} // namespace tonesmith
