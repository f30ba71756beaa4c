#pragma once
// The organize window (form `Organ`): a source bank read from a bank or library file on the left, a new
// destination bank assembled by dragging on the right, either saved as a bank or library. The
// lists and every edit live in OrganizeList (core); the window forwards presses and clicks, and
// the file dialogs and questions sit behind hooks. Closing only hides it, so both lists survive.

#include <QAbstractListModel>
#include <QCursor>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "library/organize_bank.h"
#include "transfer/single_items.h"
#include "widgets/unsaved_changes.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;

namespace tonesmith {

class Session;

// One list's entries, with the entry a drag would land on drawn marked, and while an entry is
// dragged out of the source, the destination's next entry shown as it would be appended.
class OrganizeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OrganizeListModel(const OrganizeList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void refill();
    void changedRows(int first, int last);
    // The row a release would exchange with; -1 none.
    void setTarget(int row);
    // The name an append would add, shown as a grey last entry; empty hides it.
    void setPreview(const QString& name);
    int target() const { return target_; }
    bool previewing() const { return !preview_.isEmpty(); }

private:
    const OrganizeList& list_;
    int target_ = -1;
    QString preview_;
};

class OrganizeWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    static constexpr int kSource = 0;
    static constexpr int kDestination = 1;

    struct Hooks {
        FileDialogHook chooseFile; // open and save dialogs
        std::function<bool(const QString& text)> ask; // "OK" true, "Cancel" false
        SaveQuestion askSave; // "Save changes to ...?"
        std::function<void(const QString& text)> message; // one-button message
        std::function<void(int channel)> markChannelLoaded; // the main window's bank list "LF"
    };

    explicit OrganizeWindow(Session& session, QWidget* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void open();

    // The menu commands.
    bool openFile(RecordKind kind);
    bool saveList(int which);
    bool dumpSelected();
    void deleteSelected();
    void clearDestination();
    void fillDestination();
    // "Rename!" of a list: its selected entry takes the rename box's text.
    void rename(int which);

    const OrganizeList& list(int which) const { return lists_[static_cast<std::size_t>(which)]; }
    std::optional<RecordKind> kind() const { return kind_; }
    // The selected entry of a list, if any.
    std::optional<std::size_t> selected(int which) const;
    void select(int which, std::size_t row);
    QString panelText(int panel) const;
    QListView* listView(int which) const { return views_[static_cast<std::size_t>(which)]; }
    // Sets which controls are enabled from the state; run after every change.
    void updateEnabling();

    bool hasUnsavedChanges() const override;
    // Discarding clears the marks; the lists stay until something replaces them.
    bool settleUnsavedChanges() override;
    // "E&xit", the "Exit" panel, Escape and the frame: asks about unsaved lists, then hides.
    bool closeAsking();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void buildMenus();
    void layoutControls();
    void refill(int which);
    void showName(int which);
    // Asks to save a changed list first; false on "Cancel" or when the user's save was cancelled
    // or failed. `forget`: a "Discard" clears the list's mark at once (closing), else the list
    // keeps it until new content replaces it.
    bool settle(int which, bool forget);
    // The whole name a question gives a list: the file it was read from or saved to.
    QString listName(int which) const;
    QString choose(FileDialogRequest request);
    bool ask(const QString& text);
    void message(const QString& text);
    // Dragging: a press, the pointer's moves and the release, in the pressed list's coordinates.
    void pressEntry(int which, const QPoint& at);
    void dragTo(const QPoint& at);
    void releaseAt(const QPoint& at);
    void endDrag();

    Session& session_;
    Hooks hooks_;
    std::array<OrganizeList, 2> lists_;
    std::optional<RecordKind> kind_;
    QString directory_;
    std::array<QString, 2> paths_; // where each list was last read from or saved to

    int dragList_ = -1;
    int dragRow_ = -1;
    OrganizeRecord dragRecord_;
    QCursor swapCursor_;
    QCursor appendCursor_;

    QMenuBar* menuBar_ = nullptr;
    std::array<OrganizeListModel*, 2> models_ {};
    std::array<QListView*, 2> views_ {};
    std::array<QLineEdit*, 2> texts_ {};
    std::array<QPushButton*, 2> renames_ {};
    QStatusBar* StatBar = nullptr;
    std::array<QLabel*, 3> panels_ {};

    QAction* saveSourceAct_ = nullptr;
    QAction* saveDestinationAct_ = nullptr;
    QAction* dumpAct_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* deleteAct_ = nullptr;
    QAction* clearAct_ = nullptr;
    QAction* fillAct_ = nullptr;
};

} // namespace tonesmith
