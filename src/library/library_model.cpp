/*
 * A table model over a LibraryItems that it only reads. visible_ lists the item indices that pass
 * the filter, in ascending item order, and grid row r shows item visible_[r], so row and item
 * numbers differ whenever the filter hides items. revealed_ keeps items inserted while a filter is
 * on shown even when they don't match, until the filter changes or forgetInserted is called. The
 * window must report insertions, removals and exchanges before refill so those indices stay right.
 * duplicates_ is indexed by item, each entry naming an earlier item with equal content, and
 * current_ is the single cell painted dark grey.
 */
#include "library/library_model.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

#include "session/display_name.h"

namespace tonesmith {

namespace {

const QColor kLightGrey(192, 192, 192); // 12632256
const QColor kDarkGrey(128, 128, 128); // 8421504
const QColor kDuplicate(255, 214, 150);

QString FromLatin1(const std::string& text)
{
    return DisplayName(text);
}

// Column 2 reads as "send to the module": a small module front with an arrow into it.
QPixmap SendPicture()
{
    // Transparent 26x14 pixmap drawn once per model and handed out for every row of column 2.
    QPixmap pixmap(26, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 110, 140));
    p.drawRoundedRect(QRectF(11.5, 1.5, 13, 11), 2, 2);
    p.setBrush(QColor(150, 230, 150));
    p.drawRect(QRectF(14.5, 4.5, 7, 3));
    QPainterPath arrow;
    arrow.moveTo(1, 5);
    arrow.lineTo(6, 5);
    arrow.lineTo(6, 2);
    arrow.lineTo(10.5, 7);
    arrow.lineTo(6, 12);
    arrow.lineTo(6, 9);
    arrow.lineTo(1, 9);
    arrow.closeSubpath();
    p.setBrush(QColor(30, 120, 30));
    p.drawPath(arrow);
    return pixmap;
}

// Column 3 reads as "send and write": the arrow onto a red memory mark.
QPixmap SendWritePicture()
{
    QPixmap pixmap(15, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(6.5, 2.5, 7, 9));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(8, 5), QPointF(12, 5));
    p.drawLine(QPointF(8, 8), QPointF(12, 8));
    QPainterPath arrow;
    arrow.moveTo(0.5, 5.5);
    arrow.lineTo(3.5, 5.5);
    arrow.lineTo(3.5, 3);
    arrow.lineTo(6.5, 7);
    arrow.lineTo(3.5, 11);
    arrow.lineTo(3.5, 8.5);
    arrow.lineTo(0.5, 8.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(30, 120, 30));
    p.drawPath(arrow);
    return pixmap;
}

// A duplicate's mark: an orange "=" badge, seen on selected rows too.
QPixmap DuplicatePicture()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 60, 0), 1));
    p.setBrush(QColor(255, 150, 30));
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(3.5, 4.5), QPointF(8.5, 4.5));
    p.drawLine(QPointF(3.5, 7.5), QPointF(8.5, 7.5));
    return pixmap;
}

} // namespace

// The model keeps references to view and library, not copies, so both must outlive it. It shows no
// rows until the first refill() fills visible_.
LibraryModel::LibraryModel(const LibraryKindView& view, const LibraryItems& library, QObject* parent)
    : QAbstractTableModel(parent),
      view_(view),
      library_(library),
      send_(SendPicture()),
      sendWrite_(SendWritePicture()),
      duplicateMark_(DuplicatePicture())
{
}

int LibraryModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const
{
    // As many columns as the view has widths: 8 for programs, 20 for mixes, 5 for effects, 3 for
    // sounds.
    return parent.isValid() ? 0 : static_cast<int>(view_.columnTwips.size());
}

Qt::ItemFlags LibraryModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const
{
    // The row check guards against a stale index arriving after a reset shrank visible_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t item = itemAt(index.row());
    const int column = index.column();
    const LibraryRow& row = library_.row(item);
    // The last picture column is 3 when the send-and-write column exists and 2 otherwise. It
    // bounds the centred alignment and the dark-grey current cell.
    const int pictures = view_.sendWriteColumn ? 3 : 2; // the last picture column
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 shows the item number, not the row, so a filtered grid keeps each item's own
        // number.
        if (column == 0) return QString::number(item);
        if (column == 1) return FromLatin1(row.name);
        // Column 4 shows cells[0], column 5 cells[1], and so on; columns past the row's cells stay
        // empty.
        if (column >= 4 && static_cast<std::size_t>(column - 4) < row.cells.size())
            return FromLatin1(row.cells[static_cast<std::size_t>(column - 4)]);
        return {};
    case Qt::DecorationRole:
        // The duplicate badge sits only in the name column; columns 2 and 3 carry the send
        // pictures.
        if (column == 1 && marked(item)) return duplicateMark_;
        if (column == 2) return send_;
        if (column == 3 && view_.sendWriteColumn) return sendWrite_;
        return {};
    case Qt::TextAlignmentRole:
        if (column == 0 || (column >= 2 && column <= pictures)) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == 0) return QColor(Qt::blue);
        if (column == 2) return QColor(Qt::gray);
        return {};
    case Qt::BackgroundRole:
        // Dark grey only for the current cell, and only in columns up to the last picture column.
        if (column <= pictures && current_.isValid() && current_.row() == index.row() && current_.column() == column)
            return kDarkGrey;
        if (column == 1 && marked(item)) return kDuplicate;
        return kLightGrey;
    case Qt::ToolTipRole:
        // Every column of a marked row gets the tooltip. Example: item 9 equal to item 4 named
        // "Piano" gives "Same sounds as 4 Piano" for programs.
        if (marked(item)) {
            const std::size_t first = *duplicates_[item];
            return QStringLiteral("%1 %2 %3")
                .arg(view_.duplicateTip)
                .arg(first)
                .arg(FromLatin1(library_.row(first).name).trimmed());
        }
        return {};
    default:
        return {};
    }
}

void LibraryModel::refill()
{
    beginResetModel();
    visible_.clear();
    visible_.reserve(library_.size());
    // The filter goes to RowMatches as std::string; an unchanged filter never gets here because
    // setFilter returns first.
    const std::string text = filter_.toLatin1().toStdString();
    auto revealed = revealed_.begin();
    for (std::size_t i = 0; i < library_.size(); ++i) {
        // revealed_ is ascending, so one pointer walks it alongside i. With revealed_ {3,7}, i=3
        // is forced shown, and at i=4 the pointer moves on to 7.
        while (revealed != revealed_.end() && *revealed < i)
            ++revealed;
        const bool shown = revealed != revealed_.end() && *revealed == i;
        // Items are pushed in increasing order, which keeps visible_ sorted for rowOf's binary
        // search.
        if (shown || RowMatches(library_.row(i), text)) visible_.push_back(i);
    }
    // A reset invalidates row-based state, so duplicate marks and the current cell are dropped.
    // setFilter puts the marks back.
    duplicates_.clear();
    current_ = QPersistentModelIndex();
    endResetModel();
}

void LibraryModel::setFilter(const QString& text)
{
    // The same text again causes no reset, which keeps the selection and the marks.
    if (text == filter_) return;
    // Marks survive a change of the filter: the items did not change.
    auto marks = duplicates_;
    filter_ = text;
    // Changing the filter ends the reveal of inserted items; only the filter decides again.
    revealed_.clear();
    refill();
    // Restored after refill, because refill clears duplicates_.
    duplicates_ = std::move(marks);
}

void LibraryModel::itemsInserted(std::size_t at, std::size_t count)
{
    // With no filter, nothing is recorded in revealed_.
    if (filter_.isEmpty()) return;
    // Shift earlier reveals at or past the insertion point, then merge the new run. Example:
    // revealed_ {2,5}, insert 2 at 3: the shift gives {2,7}, added is {3,4}, and the merge gives
    // {2,3,4,7}.
    for (std::size_t& r : revealed_)
        if (r >= at) r += count;
    std::vector<std::size_t> added(count);
    for (std::size_t k = 0; k < count; ++k)
        added[k] = at + k;
    std::vector<std::size_t> merged;
    // Both inputs are ascending, so std::merge keeps revealed_ ascending.
    std::merge(revealed_.begin(), revealed_.end(), added.begin(), added.end(), std::back_inserter(merged));
    revealed_ = std::move(merged);
}

void LibraryModel::itemsRemoved(std::span<const std::size_t> removed)
{
    std::vector<std::size_t> kept;
    for (const std::size_t r : revealed_) {
        // Removed items lose their reveal. The others move down by the number of removed items
        // before them: revealed_ {1,4,6} with removed {0,4} becomes {0,5}. removed need not be
        // sorted, since both searches are linear.
        if (std::find(removed.begin(), removed.end(), r) != removed.end()) continue;
        const auto before = std::count_if(removed.begin(), removed.end(), [r](std::size_t x) { return x < r; });
        kept.push_back(r - static_cast<std::size_t>(before));
    }
    revealed_ = std::move(kept);
}

void LibraryModel::itemsExchanged(std::size_t a, std::size_t b)
{
    const bool hasA = std::binary_search(revealed_.begin(), revealed_.end(), a);
    const bool hasB = std::binary_search(revealed_.begin(), revealed_.end(), b);
    // If both or neither are revealed, the swap changes nothing in revealed_. Otherwise the
    // revealed index moves to the other position and the vector is resorted: {2,8} exchanging 2
    // and 5 gives {5,8}.
    if (hasA == hasB) return;
    std::replace(revealed_.begin(), revealed_.end(), hasA ? a : b, hasA ? b : a);
    std::sort(revealed_.begin(), revealed_.end());
}

std::optional<int> LibraryModel::rowOf(std::size_t item) const
{
    // Binary search works because refill builds visible_ in ascending item order; an item hidden
    // by the filter gives nullopt.
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), item);
    if (it == visible_.end() || *it != item) return std::nullopt;
    return static_cast<int>(it - visible_.begin());
}

std::size_t LibraryModel::markDuplicates()
{
    // Duplicates are found over all items, not only the visible ones, and the whole grid is
    // repainted for the badges and colours.
    duplicates_ = FindDuplicates(library_.kind(), library_.items());
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return duplicateCount();
}

std::size_t LibraryModel::duplicateCount() const
{
    return static_cast<std::size_t>(
        std::count_if(duplicates_.begin(), duplicates_.end(), [](const auto& d) { return d.has_value(); }));
}

void LibraryModel::setCurrentCell(const QModelIndex& cell)
{
    const QModelIndex old = current_;
    // Only cells in columns 0..3 can be the current cell; any other cell clears it.
    current_ = cell.isValid() && cell.column() <= 3 ? QPersistentModelIndex(cell) : QPersistentModelIndex();
    // Both the old and the new cell are repainted so that the dark grey moves. old is copied
    // before current_ is overwritten.
    if (old.isValid()) emit dataChanged(old, old, {Qt::BackgroundRole});
    if (current_.isValid()) emit dataChanged(current_, current_, {Qt::BackgroundRole});
}

} // namespace tonesmith
