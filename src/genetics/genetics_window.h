#pragma once
// The genetics window (form `SndMut`) ("Genetics"): two parent lists, the gene switches, Mix, Morph and
// Mutate, "Change Mom's Parameter", the litter ("The Kids:"), the kept programs ("Top
// Offspring:") and the history of litters. Breeding is the core's; the litters live in the
// session's GeneticsBook. Only auditioning touches the edit buffer, and it sends.

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <array>
#include <optional>
#include <vector>

#include "codec/sysex_message.h"
#include "genetics/breeding.h"
#include "genetics/genetics_book.h"
#include "transfer/single_items.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTableView;

namespace tonesmith {

class Session;

// One row per litter of the session's book.
class LitterHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LitterHistoryModel(GeneticsBook& book, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GeneticsBook& book_;
};

class GeneticsWindow : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        FileDialogHook chooseFile;
        std::function<bool(const QString& text)> ask; // "OK" true
        std::function<void(const QString& text)> message; // one-button message
        std::function<void(int channel)> markChannelLoaded; // the bank cell's "LF"
        std::function<void()> openProgramLibrary;
        std::function<void()> openEffectLibrary; // none: the button stays disabled
        std::function<void(const SysexMessage&)> copyToLibrarian;
        std::function<void()> offerCurrentProgram; // on deactivation, for "Add Current"
    };

    explicit GeneticsWindow(Session& session, QWidget* parent = nullptr);

    void setHooks(Hooks hooks);
    const Hooks& hooks() const { return hooks_; }
    void open();

    // Parent lists (0 Mommy, 1 Daddy).
    void setParents(int list, std::vector<SysexMessage> dumps, const QStringList& texts);
    void appendParents(int list, const std::vector<SysexMessage>& dumps);
    const std::vector<SysexMessage>& parents(int list) const { return parents_[list]; }
    void selectParent(int list, int row);

    void breed(genetics::Operation op);
    void changeParameter();
    void auditionKid(int row);
    void auditionBest(int row);
    // Appends kid `row` of the shown litter to the top offspring.
    void keepKid(int row);
    void showLitter(int row);
    std::optional<int> shownLitter() const { return shown_; }
    const std::vector<SysexMessage>& kids() const;
    const std::vector<SysexMessage>& best() const { return best_; }

    // The dragged data of kid `row`.
    QMimeData* kidMime(int row) const;

    // Menu commands.
    void replaceBestWithKids();
    void replaceMommyWithKids();
    void replaceMommyWithBest();
    void copyMommyToDaddy();
    void clearBest();
    void copyBest();
    void startRename();
    void commitRename();
    void saveList(const std::vector<SysexMessage>& list);
    void saveSingle(const SysexMessage& dump, const QString& entry);

    genetics::GeneSwitches switches() const;
    // Sets which controls are enabled from the state; run after every change.
    void updateEnabling();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The window by section, left to right and top to bottom.
    void build();
    void buildMenus();
    void buildParents();
    void buildGenes();
    void buildButtons();
    void buildParameterChange();
    void buildHistory();
    void buildKids();
    void buildBest();
    void buildNotice();
    void loadUserBank();
    // Rows 0..127 of a list that shows the user bank take what the bank now holds.
    void followUserSlot(int slot);
    void layoutControls();
    void fillKids();
    void chooseParameter(int index);
    void hideNotice();
    void message(const QString& text);
    int modelChoice() const;
    bool acceptsDrop(QObject* target, const QMimeData* mime) const;
    void drop(QObject* target, const QMimeData* mime);

    Session& session_;
    GeneticsBook& book_;
    Hooks hooks_;
    SingleItems* singles_ = nullptr;
    std::vector<SysexMessage> parents_[2];
    std::vector<SysexMessage> best_;
    std::optional<int> shown_;
    bool loaded_ = false;
    // Which parent lists show the user bank (until something else replaces them).
    std::array<bool, 2> userBankShown_ {};
    int renameRow_ = -1;
    QPoint dragStart_;
    int dragRow_ = -1;

    QMenuBar* menuBar_ = nullptr;
    QLabel* parentLabel_[2] = {nullptr, nullptr};
    QListWidget* Parent[2] = {nullptr, nullptr};
    QLabel* Cross = nullptr;
    QCheckBox* Gene[6] = {};
    QCheckBox* RandomGene = nullptr;
    QCheckBox* SndInc[4] = {};
    QPushButton* Breed[3] = {nullptr, nullptr, nullptr};
    QLabel* seedLabel_ = nullptr;
    QLineEdit* Seed = nullptr;
    QPushButton* SSCom = nullptr;
    QPushButton* SSCommandfx = nullptr;
    QWidget* changeFrame_ = nullptr;
    QComboBox* compar = nullptr;
    QLabel* valueCaption_ = nullptr;
    QLabel* ValueText = nullptr;
    QScrollBar* NewValue = nullptr;
    QPushButton* DoChange = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* historyLabel_ = nullptr;
    QTableView* History = nullptr;
    LitterHistoryModel* historyModel_ = nullptr;
    QLabel* kidsLabel_ = nullptr;
    QListWidget* Kids = nullptr;
    QLabel* bestLabel_ = nullptr;
    QListWidget* TheBest = nullptr;
    QLineEdit* Rename = nullptr;
    QPlainTextEdit* Notice = nullptr;

    QMenu* kidsMenu_ = nullptr;
    QMenu* bestMenu_ = nullptr;
    QMenu* mommyMenu_ = nullptr;
    QAction* kidsToBest_ = nullptr;
    QAction* kidsToMommy_ = nullptr;
    QAction* kidsSaveAll_ = nullptr;
    QAction* kidsSaveOne_ = nullptr;
    QAction* bestRename_ = nullptr;
    QAction* bestCopy_ = nullptr;
    QAction* bestClear_ = nullptr;
    QAction* bestToMommy_ = nullptr;
    QAction* bestSaveAll_ = nullptr;
    QAction* bestSaveOne_ = nullptr;
    QAction* mommyToDaddy_ = nullptr;
};

} // namespace tonesmith
