#pragma once
// The envelope editors `envelp`, `envelf` and `envela`: six scroll bars and a drawn curve with five
// handles for one envelope of the sound they show. Filling from the session never sends; a drag,
// a scroll or a label click sends through the senders to the sound named in the title.

#include <QWidget>

#include <array>
#include <memory>

#include "program_editor/envelope_shape.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class PanelLabel;
}

class EnvelopeEditorGraph;

class EnvelopeEditor : public QWidget {
    Q_OBJECT
public:
    EnvelopeEditor(envelope::Kind kind, Session& session, Senders& senders, QWidget* parent = nullptr);
    ~EnvelopeEditor() override;

    envelope::Kind kind() const { return kind_; }
    // The sound the window shows and edits (0..3).
    int shownSound() const { return sound_; }

    // Shows the window for `CurrentSound` and runs its activation (a drum sound keeps it hidden).
    void open();
    // What activation does: takes `CurrentSound`, fills, and snapshots every sound's envelope.
    void activate();
    // Refills from `CurrentSound` without a new snapshot (the "Sound" menu's switch).
    void refresh();

    // The six values as the scroll bars hold them.
    std::array<int, envelope::kRows> values() const;
    // The snapshot "Restore" goes back to, per sound.
    const std::array<std::array<int, envelope::kRows>, 4>& snapshot() const { return snapshot_; }

    // Used by the graph's handles. A drag moves the handle's corner to (x, y), twips in the graph;
    // dragBy moves it that far from where it stood when the drag began.
    void beginDrag(int handle);
    void dragTo(int handle, double xTwips, double yTwips);
    void dragBy(int handle, double dxTwips, double dyTwips);
    void endDrag();

signals:
    // A right click on the window, the graph or the first row: the "Sound" menu.
    void soundMenuRequested(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void fill();
    void rowChanged(int row, int value);
    void cycleRow(int row);
    void restore();
    void placeHandles();
    void followStoredField(int sound, int field);
    void updateEnabled();
    bool guarded() const;

    envelope::Kind kind_;
    Session& session_;
    Senders& senders_;
    int sound_ = 0;
    std::array<std::array<int, envelope::kRows>, 4> snapshot_{};

    std::array<QScrollBar*, envelope::kRows> vt_{};
    std::array<widgets::PanelLabel*, envelope::kRows> enp_{};
    std::array<QLabel*, envelope::kRows> captions_{};
    EnvelopeEditorGraph* envp_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* stats_ = nullptr;
    int dragHistoryDepth_ = 0;
    envelope::Point dragStart_;
};

}  // namespace tonesmith
