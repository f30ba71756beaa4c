#pragma once
// The main window (form `oxmain`): menu bar, toolbar, channel panel, the two strips and the status bar.
// Commands that talk to the module live in MainCommands; this window only wires them up.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTabBar;
class QToolBar;

namespace tonesmith {

class Session;
class MainCommands;
class LastSysexWindow;
class SupportWindow;
class HelpWindow;

// Keys of the windows that other parts of the editor open from the main window. An entry whose
// window has not been registered stays disabled.
namespace window_key {
inline const QString DumpAll = QStringLiteral("dumpall");
inline const QString MixLoader = QStringLiteral("mixloader");
inline const QString PatchView = QStringLiteral("patchview");
inline const QString Organize = QStringLiteral("organize");
inline const QString MixLibrary = QStringLiteral("mixlibrary");
inline const QString ProgramLibrary = QStringLiteral("programlibrary");
inline const QString EffectLibrary = QStringLiteral("effectlibrary");
inline const QString WriteMix = QStringLiteral("writemix");
inline const QString LoadMix = QStringLiteral("loadmix");
inline const QString WriteProgram = QStringLiteral("writeprogram");
inline const QString Modulation = QStringLiteral("modulation");
inline const QString EditSound1 = QStringLiteral("editsound1");
inline const QString EditSound2 = QStringLiteral("editsound2");
inline const QString EditSound3 = QStringLiteral("editsound3");
inline const QString EditSound4 = QStringLiteral("editsound4");
inline const QString SoundLibrary = QStringLiteral("soundlibrary");
inline const QString EffectEditor = QStringLiteral("effecteditor");
inline const QString WriteEffect = QStringLiteral("writeeffect");
inline const QString MidiSetup = QStringLiteral("midisetup");
inline const QString Globals = QStringLiteral("globals");
inline const QString Genetics = QStringLiteral("genetics");
inline const QString Piano = QStringLiteral("piano");
inline const QString Joystick = QStringLiteral("joystick");
inline const QString Controllers = QStringLiteral("controllers");
inline const QString DrumCalibration = QStringLiteral("drumcalibration");
inline const QString DmEditor = QStringLiteral("dmeditor");
inline const QString MidiMonitor = QStringLiteral("midimonitor");
// The single-item file dialog that the save commands' dumps are handed to when they arrive.
}  // namespace window_key

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMaxWidthTwips = 9705;
    static constexpr int kChannelCount = 16;

    MainWindow(Session& session, MainCommands& commands, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main-window part of start-up; the command line is the raw text naming a file, or empty.
    void load(const QString& commandLine = QString());

    // Lets a window that exists elsewhere be opened from its menu entry and toolbar button.
    void registerWindow(const QString& key, std::function<void()> open);
    // Enables the entries that wait for a window the entry does not open itself (the save
    // commands request a dump; the file dialog comes up when it arrives).
    void enableEntries(const QString& key);
    QAction* actionFor(const QString& key) const;

    // Model choice (entries 2..4); an index below 2 counts as 2.
    void mnuQS(int index);

    // The program-name box: choosing a row selects the channel and requests its program.
    QComboBox* soundnam() const { return Soundnam; }
    // Clears the box's selection and selects the row again, as a user's choice does.
    void reselectProgramRow(int row);
    void setProgramRowName(int row, const QString& name);
    void setMixName(const QString& name);
    // Status panels: 1 the module's global status, 2 messages.
    void setStatus(int panel, const QString& text);
    QString statusText(int panel) const;

    // The strips are built elsewhere; the window holds whatever it is given.
    void setMixStrip(QWidget* strip);
    void setProgramStrip(QWidget* strip);
    QWidget* mixStrip() const { return mixStrip_; }
    QWidget* programStrip() const { return programStrip_; }

    // The modal message window; start-up gives the shell's, tests their own.
    void setMessageWindow(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }

    // The built-in help at its contents page (F1 here and the Help menu).
    void showHelp();
    // The help at the section of the window with that objectName (F1 in every other window).
    void showHelpFor(const QString& window);

    // The text shown by the Help menu's last line.
    static QString versionCaption();

    // No toolbar pop-up on a right click: "Show Task Bar" alone shows and hides the toolbar,
    // so its check mark always tells the truth.
    QMenu* createPopupMenu() override { return nullptr; }

signals:
    // A file named on the command line, for the mix loader (name ends in "qmp") or the dump-all manager.
    void mixLoaderFileRequested(const QString& path);
    void dumpAllFileRequested(const QString& path);
    // Keys for the computer-keyboard player from windows that hand them on instead of installing
    // the player's key filter (InstallPlayerKeys); they carry no key position and no auto-repeat.
    void playerKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void playerKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The application must end (after the model-change message or Exit).
    void shutdownStarted();
    // What the mix strip follows while the window runs its load and channel tabs.
    void selectChannelRow(int channel);
    void selectProgramListRow(int channel);  // as a click on the strip's program list
    void programListTextChanged(int channel, const QString& text);
    void fxChannelBoxShown(bool on);
    void fxPrgChannelBoxShown(bool on);
    // Step 4 of the load: the user-program cache is read now.
    void userProgramCacheWanted();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildFileMenu(QMenuBar* bar);
    void buildMixesMenu(QMenuBar* bar);
    void buildProgramsMenu(QMenuBar* bar);
    void buildEffectMenu(QMenuBar* bar);
    void buildMidiMenu(QMenuBar* bar);
    void buildOptionsMenu(QMenuBar* bar);
    void buildModelMenu(QMenuBar* bar);
    void buildWindowsMenu(QMenuBar* bar);
    void buildHelpMenu(QMenuBar* bar);
    void buildToolbar();
    void buildCentral();
    void buildStatusBar();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QAction* addWindowEntry(QMenu* menu, const QString& name, const QString& caption, const QString& key,
                            const QKeySequence& shortcut = {});
    void adjustMixesMenu();
    void adjustProgramsMenu();
    void adjustEffectMenu();
    void Soundnam_Click(int row);
    void TabChannel_Click(int tab);
    void openCommandLineFile(QString path);
    // The conversation of the load with the module; waits for working ports when there are none.
    // `closeModeWindows` false leaves the windows open (a restart of the ports, same mode).
    void talkToModule(bool closeModeWindows = true);
    void portsChanged();
    void requestTimedOut(int requestOpcode, int number);
    void fillProgramNames();
    void applyPlacement();
    // Moves and shrinks the window (with its frame) into the screen's available area.
    void fitIntoScreen();
    void writeBackSettings();
    QString programRowName(int row) const;
    void buildEditMenu(QMenuBar* bar);
    void switchCompare(bool on);
    // The one place that sets the Edit entries, their toolbar buttons, the compare status panel and
    // whether the program strip takes edits, from the history and compare state.
    void updateEditEntries();

    Session& session_;
    MainCommands& commands_;

    QToolBar* Toolbar1 = nullptr;
    QFrame* ChnPanel = nullptr;
    QComboBox* Soundnam = nullptr;
    QTabBar* TabChannel = nullptr;
    QLabel* mixnam = nullptr;
    QFrame* statusB = nullptr;
    std::array<QLabel*, 3> stat{};
    QWidget* stripArea_ = nullptr;
    QWidget* mixStrip_ = nullptr;
    QWidget* programStrip_ = nullptr;

    QMenu* mixesMenu_ = nullptr;
    QMenu* programsMenu_ = nullptr;
    QMenu* effectMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* mixCopy_ = nullptr;
    QAction* mixPaste_ = nullptr;
    QAction* mixTransmit_ = nullptr;
    QAction* prgCopy_ = nullptr;
    QAction* prgPaste_ = nullptr;
    QAction* prgTransmit_ = nullptr;
    QAction* fxPaste_ = nullptr;
    QAction* versionLine_ = nullptr;
    QAction* showTaskBar_ = nullptr;
    QAction* showStatusBar_ = nullptr;
    std::array<QAction*, 3> modelEntries_{};
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* compare_ = nullptr;
    QAction* undoButton_ = nullptr;
    QAction* redoButton_ = nullptr;
    QAction* compareButton_ = nullptr;

    std::map<QString, QAction*> windowActions_;
    std::map<QString, std::function<void()>> windowOpeners_;
    std::function<void(const QString&)> showMessage_;

    QPointer<LastSysexWindow> lastCom_;
    QPointer<SupportWindow> helpr_;
    QPointer<HelpWindow> help_;
    bool closing_ = false;
    bool fittedOnShow_ = false;
};

}  // namespace tonesmith
