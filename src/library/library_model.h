#pragma once
// The library window's grid model: a view over LibraryItems, so a library of any size costs no
// widget per row.

#include <QAbstractTableModel>
#include <QPixmap>

#include <optional>
#include <span>
#include <vector>

#include "library/library_items.h"
#include "library/library_kinds.h"

namespace tonesmith {

// The grid's rows: the items that pass the filter, in item order, with duplicate marks.
class LibraryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    LibraryModel(const LibraryKindView& view, const LibraryItems& library, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rebuilds the visible rows after the items changed; duplicate marks go.
    void refill();
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }
    // The item a visible row shows, and the visible row of an item (none when filtered out).
    std::size_t itemAt(int row) const { return visible_[static_cast<std::size_t>(row)]; }
    std::optional<int> rowOf(std::size_t item) const;
    // Items inserted or removed while a filter is on: inserted ones show until the filter changes,
    // whether they match or not. Call before refill().
    void itemsInserted(std::size_t at, std::size_t count);
    void itemsRemoved(std::span<const std::size_t> removed);
    void itemsExchanged(std::size_t a, std::size_t b);
    // The items were replaced or reordered: only the filter decides again.
    void forgetInserted() { revealed_.clear(); }
    // Marks rows whose content equals an earlier row's; returns how many.
    std::size_t markDuplicates();
    std::size_t duplicateCount() const;
    bool marked(std::size_t item) const { return item < duplicates_.size() && duplicates_[item].has_value(); }
    // The cell painted dark grey (columns 0..3 only).
    void setCurrentCell(const QModelIndex& index);

private:
    const LibraryKindView& view_;
    const LibraryItems& library_;
    QString filter_;
    std::vector<std::size_t> visible_;
    std::vector<std::size_t> revealed_; // ascending
    std::vector<std::optional<std::size_t>> duplicates_;
    QPersistentModelIndex current_;
    QPixmap send_;
    QPixmap sendWrite_;
    QPixmap duplicateMark_;
};

} // namespace tonesmith
