#pragma once
// The keyboard-zone windows: MixZoneWindow (form `mixzon`) sets the key range of each mix
// channel, ProgramZoneWindow (form `zon`) that of each
// sound of the current program. A range is edited with two spin controls, by dragging its ends on
// a painted bar, or by playing two keys on the controller keyboard. Every change goes out through
// the senders as one history step; filling the rows from the session never sends.

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class PanelLabel;
}

// The range bar `imk` with its line `ll`, drawn from the line's two ends in twips.
class ZoneBar : public QWidget {
    Q_OBJECT
public:
    explicit ZoneBar(QWidget* parent = nullptr);

    void setEnds(int leftTwips, int rightTwips);
    int leftEnd() const { return left_; }
    int rightEnd() const { return right_; }
    void setLineColour(const QColor& colour);
    QColor lineColour() const { return colour_; }

signals:
    // Positions are twips from the bar's left edge.
    void pressed(Qt::MouseButton button, int xTwips);
    void dragged(Qt::MouseButtons buttons, int xTwips);
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int left_ = 60;
    int right_ = 60;
    QColor colour_;
};

class ZoneWindow : public QWidget {
    Q_OBJECT
public:
    ~ZoneWindow() override;

    // Shows the window in its normal state and brings it to the front.
    void open();
    // A note-on from the controller keyboard while this window learns.
    void set_Kval(int note, int velocity);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    int selectedRow() const { return selected_; }

protected:
    enum class Kind { Mix, Program };
    ZoneWindow(Kind kind, Session& session, Senders& senders, QWidget* parent);

    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Row {
        QScrollBar* vbs = nullptr;
        widgets::PanelLabel* bp = nullptr;
        ZoneBar* imk = nullptr;
        QScrollBar* vts = nullptr;
        widgets::PanelLabel* tp = nullptr;
        int savedLow = 0;
        int savedHigh = 0;
        int dragLow = -1; // the limit a drag is moving, shown but not yet sent
        int dragHigh = -1;
    };

    void build();
    void activate();
    void deactivate();
    void Done();
    void Restore();
    // The one place that sets which rows take edits and how their lines look.
    void updateRowStates();
    bool rowEditable(int r) const;
    void fillRow(int r);
    void selectByPanel(int r);
    void lowChanged(int r, int v);
    void highChanged(int r, int v);
    void barPressed(int r, Qt::MouseButton button, int xTwips);
    void barDragged(int r, Qt::MouseButtons buttons, int xTwips);
    void barReleased(int r, Qt::MouseButton button);
    void learnToggled(bool on);
    // Either limit of row r as the edit buffer holds it, and its sender.
    int low(int r) const;
    int high(int r) const;
    void sendLimit(int r, bool highLimit, int v);
    // Undo or redo changed a limit: the row follows.
    void limitStored(int r);

    const Kind kind_;
    Session& session_;
    Senders& senders_;
    std::vector<Row> rows_;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSCommand2 = nullptr;

    int selected_ = 0;
    std::array<int, 2> learnSlot_ {};
    int learnToggle_ = 0;
    std::array<int, 16> midiOutMark_ {};
    bool active_ = false;
};

// The mix keyboard-zone window: one row per mix channel.
class MixZoneWindow : public ZoneWindow {
    Q_OBJECT
public:
    MixZoneWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
};

// The program keyboard-zone window: one row per sound of the current program.
class ProgramZoneWindow : public ZoneWindow {
    Q_OBJECT
public:
    ProgramZoneWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
};

} // namespace tonesmith
