#pragma once
// The effect editor (form `fxf`): a configuration, up to four send tabs, and the send's pitch, delay,
// reverb and equaliser panels with the two modulation routings. It holds no copy of the effects:
// every fill reads the session under the refresh guard (and so never sends), every user change
// goes to EffectEditing, which stores, records and sends.

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

#include "codec/effect_rows.h"

class QAction;
class QComboBox;
class QMenu;
class QStatusBar;

namespace tonesmith {

class Session;
class EffectEditing;
class SoundTrack;

namespace widgets {
class PanelLabel;
}

class EffectEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 12430;
    static constexpr int kHeightTwips = 5670;

    explicit EffectEditorWindow(Session& session, QWidget* parent = nullptr);
    ~EffectEditorWindow() override;

    EffectEditing& editing() const { return *editing_; }

    // What the menus reach outside the window. Save, copy and paste are the main window's own
    // commands; an opener left empty keeps its entry disabled until its window registers.
    struct Hooks {
        std::function<void()> saveEffect;
        std::function<void()> copyEffect;
        std::function<void()> pasteEffect;
        std::function<QString()> programName; // the name the main window shows (program mode caption)
        // The load dialog: title, filter, start path -> chosen path ("" when cancelled).
        std::function<QString(const QString&, const QString&, const QString&)> chooseFile;
    };
    void setHooks(Hooks hooks);
    enum class Opener { CopyFrom, Write, Library };
    void setOpener(Opener which, std::function<void()> open);

    // Shows the window and runs its activation.
    void open();
    // Refills every control from the session (under the refresh guard).
    void fill();
    // Activation: the open flag, the caption, a refresh.
    void activate();
    QString caption() const;

    static constexpr const char* kLoadFilter = "Single Effect (*.qfx);;Sysex (*.syx);;All files (*.*)";

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // One slider row of a panel: caption, slider, value label (or a list instead of the slider).
    struct Row {
        widgets::PanelLabel* caption = nullptr;
        SoundTrack* slider = nullptr;
        widgets::PanelLabel* value = nullptr;
        QComboBox* list = nullptr;
        std::optional<EffectRow> shows;
    };
    struct Panel {
        QWidget* frame = nullptr;
        widgets::PanelLabel* title = nullptr;
        QComboBox* types = nullptr;
        std::vector<Row> rows; // index = slot - 1
    };

    void buildMenus();
    void buildControls();
    void buildHead(QWidget* central);
    void buildPanels();
    void buildModulation(QWidget* central);
    void buildModulationRow(int routing);
    Panel buildPanel(EffectBlock block, const char* typeList, int left, int top, int width,
        const std::function<QString(int slot, const char* part)>& names);
    void fillPanel(EffectBlock block);
    void fillRow(Row& row);
    void rowEdited(Row& row, int value);
    void loadSingleEffect();
    void updateMenus();
    void setStatus(const QString& text);
    Panel& panelOf(EffectBlock b) { return panels_[static_cast<std::size_t>(b)]; }

    Session& session_;
    EffectEditing* editing_ = nullptr;
    Hooks hooks_;
    std::array<std::function<void()>, 3> openers_ {};
    bool active_ = false;
    bool holdActivation_ = false;
    QString lastEffectFile_;

    QComboBox* Conf = nullptr;
    widgets::PanelLabel* Command1 = nullptr;
    std::array<widgets::PanelLabel*, 4> BusCom {};
    std::array<Panel, kEffectBlockCount> panels_ {};
    QWidget* Modulat = nullptr;
    std::array<QComboBox*, 2> MSor {};
    std::array<QComboBox*, 2> MDes {};
    std::array<SoundTrack*, 2> Mlev {};
    std::array<widgets::PanelLabel*, 2> FXml {};
    QStatusBar* StatusBar1 = nullptr;

    QAction* saveAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    std::array<QAction*, 3> openerActions_ {};
};

} // namespace tonesmith
