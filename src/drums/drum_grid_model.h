#pragma once
// The drum master's rows: one per drum of the drum sounds shown, each remembering its sound and
// drum, so a sorted grid still edits the drum its row names. Texts are kept per cell: a refresh
// whose value has no text leaves the cell as it was.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

#include "drums/drum_cells.h"

namespace tonesmith {

struct ProgramData;

class DrumGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        int sound = 0;
        int drum = 0;
        std::array<QString, drum_grid::kColumnCount> text;
    };

    explicit DrumGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every drum of each sound in `sounds`, in that order.
    void fill(const ProgramData& program, const std::vector<int>& sounds);
    void clear();
    // One cell of every row of drum `drum` of `sound` from the drum's entries now.
    void refreshField(const ProgramData& program, int sound, int drum, int field);
    void setSoundEnabled(int sound, bool enabled);
    // Rows in ascending order by the texts of `columns`, the first deciding first.
    void sortBy(const std::vector<int>& columns);
    // Writes the header texts into the header (row 0) or into data row `row` - 1.
    void writeHeader(int row);

    const Row& row(int r) const { return rows_[static_cast<std::size_t>(r)]; }
    QString text(int r, int column) const { return rows_[static_cast<std::size_t>(r)].text[static_cast<std::size_t>(column)]; }
    // Sounds present, in row order of their first drum.
    bool showsSound(int sound) const;

private:
    std::vector<Row> rows_;
    std::array<QString, drum_grid::kColumnCount> header_;
};

}  // namespace tonesmith
