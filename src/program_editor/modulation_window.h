#pragma once
// The modulation matrix (form `smodul`): one routing block ModulationBlock (form `UserControl1`) per sound, six
// routings each (source, destination, level, gate or quantize). Filling from the session never sends; every user edit
// makes the block's sound current and sends through the senders.

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QMenu;
class QScrollBar;

namespace tonesmith {

class Session;
class Senders;
class ModulationWindow;

namespace widgets {
class PanelLabel;
}

class ModulationBlock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int IndexNo READ IndexNo WRITE setIndexNo)
public:
    static constexpr int kRows = 6;

    ModulationBlock(ModulationWindow& matrix, Session& session, Senders& senders, QWidget* parent = nullptr);

    int IndexNo() const { return index_; }
    void setIndexNo(int sound) { index_ = sound; }

    // Refills the six rows from sound `IndexNo` (under the refresh guard).
    void Modul_Change();
    // The source or destination caption of the matrix's current row.
    void SC_Change(const QString& caption);
    void DS_Change(const QString& caption);
    // Locked while Compare is on; a drum sound's block stays disabled.
    void updateEnabled();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool drumSound() const;
    void colourLabels();
    void sourceClicked(int row);
    void destinationClicked(int row);
    void levelChanged(int row, int value);
    void gateToggled(int row, bool on);

    ModulationWindow& matrix_;
    Session& session_;
    Senders& senders_;
    int index_ = 0;
    std::array<widgets::PanelLabel*, kRows> modsrc_{};
    std::array<widgets::PanelLabel*, kRows> moddes_{};
    std::array<QScrollBar*, kRows> modlev_{};
    std::array<widgets::PanelLabel*, kRows> modlp_{};
    std::array<QCheckBox*, kRows> modgat_{};
};

class ModulationWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Mod_cur READ Mod_cur WRITE setMod_cur)
public:
    ModulationWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    ~ModulationWindow() override;

    int Mod_cur() const { return modCur_; }
    void setMod_cur(int row) { modCur_ = row; }

    // Shows the window and runs its activation.
    void open();
    // Activation: controller captions, sub-editor number, refill.
    void activate();
    // Refills all four blocks.
    void Modul_Change();

    ModulationBlock* block(int sound) const { return blocks_[static_cast<std::size_t>(sound)]; }
    QMenu* sourceMenu() const { return mnuSour; }
    QMenu* destinationMenu() const { return mnuDEST; }
    QString status() const;
    void setStatus(const QString& text);

    // A block's label asked for a menu: remembered, so the choice lands in that block's sound.
    void popupSources(int sound, const QPoint& globalPos);
    void popupDestinations(int sound, const QPoint& globalPos);

signals:

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void sourceChosen(int value);
    void destinationChosen(int value);
    void updateControllerCaptions();
    void followStoredField(int sound, int field);
    void updateEnabled();

    Session& session_;
    Senders& senders_;
    int modCur_ = 0;
    int menuSound_ = 0;
    std::array<ModulationBlock*, 4> blocks_{};
    QMenu* mnuSour = nullptr;
    QMenu* mnuDEST = nullptr;
    QLabel* stats_ = nullptr;
};

}  // namespace tonesmith
