#pragma once
// The file search (form `WinSeek`) ("Seek"): finds library, bank, dump-all and SysEx files below the
// chosen folder and hands the chosen ones to the window that opened it. The walk runs on the
// FileSearcher's thread; this window only shows what it posts, so it stays responsive and
// "Cancel" (or Esc) stops a search at once.

#include <QAbstractListModel>
#include <QDialog>
#include <QStringList>

#include <functional>

#include "session/library_openers.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace tonesmith {

class FileSearcher;
class Session;
namespace widgets {
class PanelLabel;
}

// The found paths, in walk order.
class FoundFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void append(const QStringList& paths);
    void clear();
    const QStringList& paths() const { return paths_; }

private:
    QStringList paths_;
};

class FileSearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit FileSearchWindow(Session& session, QWidget* parent = nullptr);
    ~FileSearchWindow() override;

    // The opener's tag and patterns; the first pattern is chosen and the window reset.
    void setRequest(const FileSearchRequest& request);
    // Moves the drive list and the folder tree to `path` and selects it as the search root.
    void setFolder(const QString& path);
    QString rootFolder() const;
    QString pattern() const;

    // The buttons: "&Search"/"&Reset", "&Add", "E&xit"/"Cancel".
    void searchOrReset();
    void add();
    void exitOrCancel();
    bool searching() const;

    FileSearcher& searcher() { return *searcher_; }
    const FoundFilesModel& found() const { return *model_; }
    QString status() const;
    // The overflow message; the shell's message window unless a test sets another.
    std::function<void(const QString&)> message;

    // Sets which controls are enabled and what the buttons read.
    void updateEnabling();

protected:
    void reject() override; // Esc: cancels a running search first
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Stage { Choosing, Searching, Done };

    void choosePattern(int index);
    void driveChosen(int index);
    void startSearch();
    void reset();
    void showProgress(const QStringList& paths, qint64 total, const QString& folder);
    void searchFinished(qint64 found, qint64 skipped, bool stopped, bool overflow);
    void selectionChanged();
    void setStatus(const QString& text);

    Session& session_;
    FileSearchRequest request_;
    Stage stage_ = Stage::Choosing;
    FileSearcher* searcher_;
    FoundFilesModel* model_;
    QFileSystemModel* folders_;

    QComboBox* txtSearchSpec = nullptr;
    QComboBox* drvList = nullptr;
    QTreeView* dirList = nullptr;
    QListView* lstFoundFiles = nullptr;
    QLabel* lblCount = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdExit = nullptr;
    widgets::PanelLabel* SSPan = nullptr;
    QProgressBar* SeekProgress = nullptr;
};

// Registers the file search as the session's opener (`Session::Librarian.fileSearch`); the window
// is built on first use as a child of `owner` and shown modally.
void InstallFileSearch(Session& session, QWidget* owner);

} // namespace tonesmith
