#pragma once
// The library window: the list of library files the user keeps, and a grid of the chosen file's
// items to audition, write, rename, reorder, copy, sort and save. One window and one model serve
// every kind; a kind's descriptor (LibraryKindView, library_kinds.h) holds its texts, columns and
// menu differences, and the four windows `LibProg`, `LibMixes`, `LibEff` and `LibSnd` are its
// instances. The items and every edit live in LibraryItems (core); the grid is a view over a model
// of them (LibraryModel, library_model.h). Dialogs and questions sit behind hooks. The window's
// keys, splitter, drops and grid mouse are in library_window_events.cpp.

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "file_formats/library_files.h"
#include "library/library_kinds.h"
#include "library/library_model.h"
#include "library/program_library.h"
#include "transfer/dump_all_manager.h"
#include "transfer/single_items.h"
#include "widgets/unsaved_changes.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;

namespace tonesmith {

class Session;

class LibraryWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    static constexpr int kNumberColumnTwips = 390;

    struct Hooks {
        FileDialogHook chooseFile; // open and save dialogs
        std::function<bool(const QString& text)> ask; // "OK" true, "Cancel" false
        SaveQuestion askSave; // "Save changes to ...?"
        std::function<void(const QString& text)> message; // one-button message
        std::function<void(const QString& path)> showCurrentFile; // the main window's third panel
        std::function<void(int channel)> markChannelLoaded; // the bank list's "LF"
        std::function<void()> openWrite; // WriteProgramDialog, WriteMixDialog, WriteEffectDialog
        std::function<void()> receiveBank; // the progress window with the kind's tag
        std::function<void(int sound, const SysexMessage& item)> loadSound; // "Dump" -> "Sound n"
    };

    LibraryWindow(const LibraryKindView& view, Session& session, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    const LibraryKindView& view() const { return view_; }
    RecordKind kind() const { return view_.kind; }

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // Shows the window, loading the file list on first use.
    void open();
    bool isOpen() const { return open_; }

    // Adds a file the librarian accepts; true when it is (or already was) listed.
    bool LoadTOLib(const QString& path);
    // Fills a new library with the received user bank.
    void Received_Bank();
    // Inserts one record before the current row.
    void PasteAdd(const SysexMessage& record);
    // Programs and mixes: the editor's current one at the top. Effects: asks the module for its
    // edit effects, which AddCurrent(dump) then takes.
    void AddCurrent();
    void AddCurrent(const SysexMessage& effectsDump);
    // "UP" (mixes): item 0 becomes the edit mix.
    void up();
    // "Dump" -> "Send To" -> "Sound n" (sounds): the current row's sound into sound n (0..3).
    void sendSound(int sound);

    // For the genetics window: the save routine over any items (the saved path, or nothing when
    // cancelled or failed), a clipboard append, and what "Add Current" offers (by default the
    // current channel's program).
    std::optional<QString> saveItems(std::span<const SysexMessage> items, SaveKind saveKind, const QString& name);
    void appendToClipboard(const SysexMessage& record);
    void setCurrentProgramSource(std::function<SysexMessage()> source) { currentProgramSource_ = std::move(source); }

    // The menu commands.
    bool newLibrary();
    void addFile();
    void removeFile();
    bool saveAs();
    void copy();
    void cut();
    void paste();
    void deleteRows();
    void sortBy(SortColumn column);
    void findDuplicates();
    // "Sea&rch..." and "&Patch View", through the openers the main window registered.
    void search();
    void patchView();
    void setFullPath(bool on);
    void setAlwaysOnTop(bool on);
    // Clicking entry `row` of the file list.
    void openEntry(int row);
    // A click on a grid cell: audition (column 2) or audition and write (column 3); for sounds the
    // "Dump" menu.
    void audition(int row, int column);
    void startRename(int row);
    void commitRename();
    // Exchanges visible rows a and b as a drag in the number column does.
    void moveRow(int from, int to);
    // Starts the drag of a row's program to the genetics window (while it takes them).
    void dragToGenetics(int row);

    const LibraryItems& library() const { return library_; }
    const std::vector<SysexMessage>& clipboard() const { return clipboard_; }
    const QStringList& files() const { return files_; }
    const QString& currentFile() const { return current_; }
    LibraryModel* model() const { return model_; }
    QString status() const;
    // Sets which controls are enabled from the state; run after every change.
    void updateEnabling();

    bool hasUnsavedChanges() const override;
    // Discarding clears the changed flag; the items stay until something replaces them.
    bool settleUnsavedChanges() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    // A file dropped on the grid: listed and opened when the librarian takes it.
    void dropFiles(QDropEvent* e);
    // The event filter's parts (library_window_events.cpp); true when the event is taken.
    bool filterKeyPress(QKeyEvent* key);
    bool gridOrListKey(QKeyEvent* key);
    bool editShortcut(QKeyEvent* key);
    bool splitterMouse(QMouseEvent* mouse);
    bool gridDragAndDrop(QEvent* e);
    bool gridMouse(QMouseEvent* mouse);
    void gridPress(QMouseEvent* mouse, bool inNumbers);
    bool gridMove(QMouseEvent* mouse, bool inNumbers);
    bool gridDoubleClick(QMouseEvent* mouse);
    bool gridRelease(QMouseEvent* mouse, bool inNumbers);
    void buildMenus();
    void layoutControls();
    void rebuildFileList();
    QString entryText(const QString& path) const;
    // Lists a file the user chose or dropped and opens it; a file the window cannot take is
    // reported and changes nothing.
    void takeFile(const QString& path);
    // Reads a listed file; a file that gives no item is reported and nothing changes.
    std::optional<LibraryRead> readOrRefuse(const QString& path);
    void readFile(const QString& path, const std::optional<LibraryRead>& read);
    // The list file, read once (opening the window or listing a saved file, whichever comes first).
    void readList();
    QString listFilePath() const;
    // A file this kind cannot take is reported; true when it was.
    bool refused(const QString& path);
    // Makes listed entry `row` current, scrolled to the top, and opens it.
    void showEntry(int row);
    // The items changed wholesale (cleared, loaded or sorted): the filter alone decides the rows.
    void refillAll();
    // After `count` items were inserted at `at`: shown, and selected.
    void showInserted(std::size_t at, std::size_t count);
    void selectRow(int row, bool makeCurrent);
    void refill();
    void setStat(const QString& text);
    std::vector<std::size_t> selectedItems() const;
    std::size_t currentItem() const;
    void selectItems(std::size_t first, std::size_t count);
    void writeListFile();
    QString choose(FileDialogRequest request);
    bool ask(const QString& text);
    void message(const QString& text);
    void placementChanged();
    SysexMessage currentProgram() const;
    bool saveSounds();
    DumpAllSeams saveSeams();
    const std::vector<SysexMessage>& pasteSource() const;

    const LibraryKindView& view_;
    Session& session_;
    Hooks hooks_;
    LibraryItems library_;
    std::vector<SysexMessage> clipboard_;
    QStringList files_;
    QString current_ = QStringLiteral("untitled");
    bool fullPath_ = false;
    bool open_ = false;
    bool listRead_ = false;
    int renameItem_ = -1;
    int dragFrom_ = -1;
    int geneticsRow_ = -1;
    QPoint geneticsPress_;
    int listHeightPx_ = 0;
    int splitterGrab_ = -1;
    QString directory_;
    std::function<SysexMessage()> currentProgramSource_;

    LibraryModel* model_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QListWidget* ComboFil = nullptr;
    QWidget* SpaceBar = nullptr;
    QLineEdit* FilterText = nullptr;
    QTableView* GridX = nullptr;
    QLineEdit* ReText = nullptr;
    QStatusBar* Stat = nullptr;
    QLabel* statText_ = nullptr;

    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* sortMenu_ = nullptr; // none for sounds, whose "&Sort" sorts at once
    QAction* sortEntry_ = nullptr;
    QAction* newAct_ = nullptr;
    QAction* addAct_ = nullptr;
    QAction* removeAct_ = nullptr;
    QAction* searchAct_ = nullptr;
    QAction* saveAsAct_ = nullptr;
    QAction* patchViewAct_ = nullptr;
    QAction* copyAct_ = nullptr;
    QAction* pasteAct_ = nullptr;
    QAction* cutAct_ = nullptr;
    QAction* deleteAct_ = nullptr;
    QAction* addCurrentAct_ = nullptr;
    QAction* duplicatesAct_ = nullptr;
    QAction* receiveAct_ = nullptr;
    QAction* fullPathAct_ = nullptr;
    QAction* onTopAct_ = nullptr;
    QAction* upAct_ = nullptr;
    QMenu* dumpMenu_ = nullptr;
    int dumpRow_ = -1;
    mutable std::vector<SysexMessage> soundPaste_; // what Paste inserts from the shared sound clipboard
};

// The four instances (forms `LibProg`, `LibMixes`, `LibEff` and `LibSnd`).
class ProgramLibraryWindow : public LibraryWindow {
    Q_OBJECT
public:
    explicit ProgramLibraryWindow(Session& session, QWidget* parent = nullptr)
        : LibraryWindow(ProgramsView(), session, parent)
    {
    }
};
class MixLibraryWindow : public LibraryWindow {
    Q_OBJECT
public:
    explicit MixLibraryWindow(Session& session, QWidget* parent = nullptr) : LibraryWindow(MixesView(), session, parent)
    {
    }
};
class EffectLibraryWindow : public LibraryWindow {
    Q_OBJECT
public:
    explicit EffectLibraryWindow(Session& session, QWidget* parent = nullptr)
        : LibraryWindow(EffectsView(), session, parent)
    {
    }
};
class SoundLibraryWindow : public LibraryWindow {
    Q_OBJECT
public:
    explicit SoundLibraryWindow(Session& session, QWidget* parent = nullptr)
        : LibraryWindow(SoundsView(), session, parent)
    {
    }
};

} // namespace tonesmith
