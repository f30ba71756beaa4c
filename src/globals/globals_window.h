#pragma once
// The global settings window (form `Globals`): the module's global entries as sliders and toggle panels,
// and the editor's own transmit channel and program-select option. Filling from the session never
// sends; every change a person makes goes to SetGlobalParam, which stores, records and sends it.

#include <QWidget>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QMenu;
class QTimer;

namespace tonesmith {

class Session;
class Senders;
class GlobalsFiles;

namespace widgets {
class PanelLabel;
class SliderTrack;
class PressLatch;
} // namespace widgets

class GlobalsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9540;
    static constexpr int kContentHeightTwips = 3945;
    static constexpr int kRepeatMs = 100;
    static constexpr int kSliderCount = 10;

    // The dialogs of the file commands; tests put their own in.
    struct Dialogs {
        std::function<QString(QWidget* parent)> savePath;
        std::function<QString(QWidget* parent)> loadPath;
        std::function<void(const QString& text, QWidget* parent)> message;
    };

    GlobalsWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    ~GlobalsWindow() override;

    // Shows, raises and activates the window (the main window's "Global Settings").
    void open();
    // Copies GlobalData into the controls; sends nothing.
    void Labels();
    // "&Save Global Settings" and "&Load Global Settings".
    void saveGlobalSettings();
    void loadGlobalSettings();

    void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    GlobalsFiles& files() { return *files_; }
    QString status() const;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct SliderRow {
        int entry = 0;
        int minimum = 0;
        int maximum = 0;
        widgets::SliderTrack* track = nullptr;
        widgets::PanelLabel* value = nullptr;
    };

    void build();
    QWidget* addPanel(const QString& name, const QString& caption, const QString& help, int x, int y, int w);
    // `index` -1: a single control ("G_Tune"); else a member of an array ("G_contv_2").
    void addSlider(
        const QString& base, int index, int entry, int minimum, int maximum, const QString& help, int x, int y);
    widgets::PanelLabel* addToggle(const QString& name, int entry, const QString& help, int x, int y);
    void hoverText(QWidget* w, const QString& text);

    void activate();
    void deactivate();
    // A window of this one (a file dialog, a message) has the focus.
    bool ownsActiveWindow() const;
    void done();
    void showEntry(int entry);
    // A person's change of a slider or panel: to the sender (nothing while filling).
    void change(int entry, int value);
    void step(int row, int delta);
    void toggle(int entry);
    void chanChosen(int index);
    void setStatus(const QString& text);
    // Runs a dialog of this window: its coming and going is no activation.
    QString ownDialog(const std::function<QString()>& dialog);

    Session& session_;
    Senders& senders_;
    GlobalsFiles* files_ = nullptr;
    Dialogs dialogs_;

    std::array<SliderRow, kSliderCount> sliders_ {};
    widgets::PanelLabel* G_Gm = nullptr;
    widgets::PanelLabel* G_Mout = nullptr;
    widgets::PanelLabel* G_clk = nullptr;
    QComboBox* chan = nullptr;
    QCheckBox* Check1 = nullptr;
    widgets::PanelLabel* SSCommand2 = nullptr;
    widgets::PanelLabel* StatusBar1 = nullptr;
    QWidget* content_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    widgets::PressLatch* latch_ = nullptr;
    QTimer* repeat_ = nullptr;
    int repeatRow_ = -1;
    int repeatDelta_ = 0;
    std::map<QObject*, QString> hover_;

    bool active_ = false;
    int dialogDepth_ = 0;
    bool awayInDialog_ = false;
};

} // namespace tonesmith
