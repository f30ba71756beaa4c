#pragma once
// The tracking generator window (form `pointers`): eleven scroll bars and a bar graph for the curve of
// the shown sound, its input, three preset curves and "Restore". Filling never sends; a drawn
// stroke is held in the window and sent on release, only the points it changed.

#include <QWidget>

#include <array>

#include "program_editor/generator_shape.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class PanelLabel;
}

class GeneratorGraph;

class TrackingGeneratorWindow : public QWidget {
    Q_OBJECT
public:
    TrackingGeneratorWindow(Session& session, Senders& senders, QWidget* parent = nullptr);

    int shownSound() const { return sound_; }
    void open();
    void activate();
    // Refills from `CurrentSound` without a new snapshot (the "Sound" menu's switch).
    void refresh();

    // Points 0..10 then the input, per sound, as found at the last activation.
    using Row = std::array<int, generator::kPoints + 1>;
    const std::array<Row, 4>& snapshot() const { return snapshot_; }
    // What the graph shows: the scroll bars' values, or a stroke's points while it is drawn.
    const std::array<int, generator::kPoints>& shownPoints() const { return shown_; }

    QMenu* inputList() const { return inputList_; }
    QMenu* macroList() const { return macroList_; }

    // The graph's pointer, twips in the graph.
    void strokeBegin(int xTwips, int yTwips);
    void strokeMove(int xTwips, int yTwips);
    void strokeEnd();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void fill();
    void pointChanged(int point, int value);
    void showPoint(int point, int value);
    void chooseInput(int input);
    void applyMacro(generator::Macro macro);
    void restore();
    void followStoredField(int sound, int field);
    void updateEnabled();

    Session& session_;
    Senders& senders_;
    int sound_ = 0;
    std::array<Row, 4> snapshot_ {};
    std::array<int, generator::kPoints> shown_ {};
    bool drawing_ = false;

    std::array<QScrollBar*, generator::kPoints> vsc_ {};
    std::array<widgets::PanelLabel*, generator::kPoints> ptp_ {};
    GeneratorGraph* graph_ = nullptr;
    widgets::PanelLabel* trkinp_ = nullptr;
    QMenu* inputList_ = nullptr;
    QMenu* macroList_ = nullptr;
    QPushButton* macros_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* stats_ = nullptr;
    QLabel* refreshLabel_ = nullptr;
    int sliderSteps_ = 0;
};

} // namespace tonesmith
