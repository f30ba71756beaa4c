/*
 * Holds the drum master's table as precomputed cell texts. fill builds one Row per drum for each
 * requested sound, taking every cell's text from drum_grid::CellText. data() only hands those
 * texts back, with their alignment and a dark blue colour. Later changes touch cells in place:
 * refreshField rewrites one column for the rows of one drum, and setSoundEnabled rewrites the mute
 * column for one sound, each emitting dataChanged per cell. sortBy reorders rows by comparing
 * their texts and carries persistent indices along, and writeHeader copies the column headers into
 * the header or into a data row.
 */
#include "drums/drum_grid_model.h"

#include <QColor>

#include <algorithm>
#include <string>

#include "codec/program_data.h"

namespace tonesmith {
namespace {

// Index of a sound's enable entry in SoundParams; a nonzero value counts as enabled.
constexpr int kEnableField = 120;
const QColor kDarkBlue(0, 0, 0xC0);

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The drum entries are stored drum first, then sound.
const drum_grid::DrumEntries& Entries(const ProgramData& p, int sound, int drum)
{
    return p.DrumParams[static_cast<std::size_t>(drum)][static_cast<std::size_t>(sound)];
}

}  // namespace

DrumGridModel::DrumGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int DrumGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DrumGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : drum_grid::kColumnCount;
}

QVariant DrumGridModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty value instead of reading outside rows_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The voice column is left aligned; every other column is centred.
        return index.column() == drum_grid::Voice ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return kDarkBlue;
    default:
        return {};
    }
}

QVariant DrumGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= drum_grid::kColumnCount) return {};
    if (role == Qt::DisplayRole) return header_[static_cast<std::size_t>(section)];
    // Only headers up to the SoundNumber column get the dark blue; later headers keep the view's
    // default colour.
    if (role == Qt::ForegroundRole && section <= drum_grid::SoundNumber) return kDarkBlue;
    if (role == Qt::TextAlignmentRole)
        return section == drum_grid::Voice ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return {};
}

void DrumGridModel::fill(const ProgramData& program, const std::vector<int>& sounds)
{
    beginResetModel();
    rows_.clear();
    for (int s : sounds) {
        // Read once per sound, so all of a sound's drums show the same enable state.
        const bool enabled = program.SoundParams[static_cast<std::size_t>(s)][kEnableField] != 0;
        // There are kDrumCount rows per sound, in drum order. For example, two sounds give 2 ×
        // kDrumCount rows, with the first sound's drums first.
        for (int d = 0; d < kDrumCount; ++d) {
            Row r;
            r.sound = s;
            r.drum = d;
            for (int c = 0; c < drum_grid::kColumnCount; ++c)
                r.text[static_cast<std::size_t>(c)] = Q(drum_grid::CellText(c, Entries(program, s, d), d, s, enabled));
            rows_.push_back(std::move(r));
        }
    }
    endResetModel();
}

void DrumGridModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void DrumGridModel::refreshField(const ProgramData& program, int sound, int drum, int field)
{
    // A field that no column shows (ColumnOfField below 0) changes nothing.
    const int column = drum_grid::ColumnOfField(field);
    if (column < 0) return;
    const auto text = drum_grid::FieldCellText(column, Entries(program, sound, drum));
    // FieldCellText gives no text for some values, and then the cell keeps the text it had.
    if (!text) return;
    // Every row of this drum is updated, not just the first, and each changed cell gets its own
    // dataChanged.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].sound != sound || rows_[r].drum != drum) continue;
        rows_[r].text[static_cast<std::size_t>(column)] = Q(*text);
        const QModelIndex i = index(static_cast<int>(r), column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void DrumGridModel::setSoundEnabled(int sound, bool enabled)
{
    // The text is computed once and written into the mute column of every row of this sound.
    const QString mute = Q(drum_grid::MuteText(enabled));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].sound != sound) continue;
        rows_[r].text[drum_grid::Mute] = mute;
        const QModelIndex i = index(static_cast<int>(r), drum_grid::Mute);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void DrumGridModel::sortBy(const std::vector<int>& columns)
{
    // With no keys or no rows, no layout change is announced.
    if (columns.empty() || rows_.empty()) return;
    // Views are told before rows move, and the persistent indices are read before the move so they
    // can be remapped after it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The sort compares each key column in turn with CellLess, and the first column that differs
    // decides. stable_sort keeps the current order among rows whose texts are equal in every key
    // column.
    std::stable_sort(order.begin(), order.end(), [this, &columns](int a, int b) {
        for (int c : columns) {
            // Texts are converted to std::string on each comparison, because CellLess works on
            // std::string.
            const std::string x = text(a, c).toStdString();
            const std::string y = text(b, c).toStdString();
            if (drum_grid::CellLess(x, y)) return true;
            if (drum_grid::CellLess(y, x)) return false;
        }
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    // newRowOf maps an old row to its new position. If order is {2,0,1}, old row 2 becomes row 0,
    // old row 0 becomes row 1 and old row 1 becomes row 2.
    std::vector<int> newRowOf(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(rows_[static_cast<std::size_t>(order[i])]);
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    QModelIndexList after;
    // Each persistent index keeps its column and follows its row to that row's new position.
    for (const QModelIndex& i : before) after.push_back(index(newRowOf[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DrumGridModel::writeHeader(int row)
{
    // The header texts come from the column table and are read as Latin-1.
    std::array<QString, drum_grid::kColumnCount> texts;
    for (int c = 0; c < drum_grid::kColumnCount; ++c)
        texts[static_cast<std::size_t>(c)] = QString::fromLatin1(drum_grid::Columns()[static_cast<std::size_t>(c)].header.data(),
                                                                 static_cast<qsizetype>(drum_grid::Columns()[static_cast<std::size_t>(c)].header.size()));
    // Row 0 is the horizontal header, and row n ≥ 1 is data row n - 1, so row 3 overwrites data
    // row 2.
    if (row == 0) {
        header_ = texts;
        emit headerDataChanged(Qt::Horizontal, 0, drum_grid::kColumnCount - 1);
        return;
    }
    // Negative rows and rows beyond the table are ignored.
    if (row < 1 || row > rowCount()) return;
    // The whole row's texts are replaced, while its sound and drum stay as they were.
    rows_[static_cast<std::size_t>(row - 1)].text = texts;
    emit dataChanged(index(row - 1, 0), index(row - 1, drum_grid::kColumnCount - 1), {Qt::DisplayRole});
}

bool DrumGridModel::showsSound(int sound) const
{
    // True when at least one row belongs to the sound.
    return std::any_of(rows_.begin(), rows_.end(), [sound](const Row& r) { return r.sound == sound; });
}

}  // namespace tonesmith
