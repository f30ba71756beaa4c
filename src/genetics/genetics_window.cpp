/*
 * A window with two parent lists, gene switches, breed buttons with a seed box, a "Change Mom's
 * Parameter" row, the litter history, the kids of the shown litter, and a Top Offspring list. The
 * program dumps live in parents_, best_ and the session's GeneticsBook; the list widgets only show
 * names, so a row index means the same index in the matching vector. The parent lists start from
 * the session's user program bank and follow its changes until a drop or a menu command replaces
 * them. Breeding and "Do" both produce a Litter for the book, and the kids list always shows the
 * litter at shown_. One event filter handles drags, drops, the rename box and the notice. Hooks
 * from the owner supply dialogs, messages and librarian access, and a hook that is not set leaves
 * its control disabled.
 */
#include "genetics/genetics_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

#include "codec/field_tables.h"
#include "codec/program_layout.h"
#include "library/program_audition.h"
#include "perform/player_keys.h"
#include "session/display_name.h"
#include "session/session.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// Geometry in twips.
constexpr int kMargin = 120;
constexpr int kParentWidth = 2550;
constexpr int kParentTop = 330;
constexpr int kParentHeight = 3000;
constexpr int kCrossWidth = 600;
// The columns run left to right: the two parent lists with the cross between them, then the genes
// column, then the buttons. The genes column starts at 120 + 5100 + 600 + 180 = 6000 twips and the
// buttons at 9120.
constexpr int kGenesLeft = kMargin + 2 * kParentWidth + kCrossWidth + 180;
constexpr int kGenesWidth = 3000;
constexpr int kButtonsLeft = kGenesLeft + kGenesWidth + 120;
constexpr int kButtonsWidth = 3300;
constexpr int kRowPitch = 270;
constexpr int kChangeTop = kParentTop + kParentHeight + 120;
constexpr int kChangeHeight = 900;
constexpr int kHistoryExtra = 450;
// The kids start below the parents, the change row, the extra history height and a label gap: 3450
// + 900 + 450 + 420 = 5220 twips.
constexpr int kKidsTop = kChangeTop + kChangeHeight + kHistoryExtra + 420;
constexpr int kBestWidth = 2550;
constexpr int kRightMargin = 150;
constexpr int kBottomMargin = 700;
// 9120 + 3300 + 150 = 12570 twips wide; the height is 5220 + 3600 + 700 = 9520 twips.
constexpr int kWindowWidth = kButtonsLeft + kButtonsWidth + kRightMargin;
constexpr int kWindowHeight = kKidsTop + 3600 + kBottomMargin;

const char* const kGeneCaptions[6] = {"Protect Mom's Voice", "Breed Mom's Enabled ", "Daddy is an alcoholic",
    "Depression Gene???", "Broken Family Home ", "Mad Cow Disease"};
// The Breed buttons cast their index to Operation, so this order must stay Mix, Morph, Mutate.
const char* const kBreedCaptions[3] = {"Mix", "Morph", "Mutate"};
const char* const kBreedTips[3] = {"Randomly mix parent parameters", "Morph from mother to father.",
    "Randomly mix from range between parent parameters"};

const QString kNoticeText = QStringLiteral("GENETICS are still in design stage.\n"
                                           " \n"
                                           "If you get ADDRESS ERROR (It should not - but it may happen!) on\n"
                                           "your OX while dumping - Turn OX Power OFF/ON\n"
                                           "If a sound keeps playing - press space bar or click on another sound.\n"
                                           " \n"
                                           "If you see weird names appear in Kids litter - that's OK. ");

QLabel* PlacedLabel(QWidget* parent, const QString& text, QRect where)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QString EntryName(const SysexMessage& dump)
{
    // Names come from the dump's own name codes, through KidName and then DisplayName.
    return DisplayName(genetics::KidName(dump));
}

// A user-bank entry: the location (two digits at least) and the name.
QString UserEntryText(int slot, const SysexMessage& dump)
{
    // For example, slot 5 shows as "05 " followed by the name. Slots of 100 and above just show
    // more digits.
    return QStringLiteral("%1 %2").arg(slot, 2, 10, QLatin1Char('0')).arg(EntryName(dump));
}

QString SwitchText(const genetics::GeneSwitches& g)
{
    // This is the text stored with each litter and shown as the history tooltip. Switches are
    // listed in a fixed order, and "No genes" is used when none is on.
    QStringList on;
    if (g.protectMomsVoice) on << QStringLiteral("Protect Mom's Voice");
    if (g.momsEnabledOnly) on << QStringLiteral("Breed Mom's Enabled");
    if (g.alcoholicDaddy) on << QStringLiteral("Daddy is an alcoholic");
    if (g.chaos) on << QStringLiteral("Chaos Gene");
    for (int k = 0; k < kSoundCount; ++k)
        if (g.exclude[static_cast<std::size_t>(k)]) on << QStringLiteral("Exclude Sound %1").arg(k + 1);
    return on.isEmpty() ? QStringLiteral("No genes") : on.join(QStringLiteral(", "));
}

} // namespace

// ---- history ------------------------------------------------------------------------------------

LitterHistoryModel::LitterHistoryModel(GeneticsBook& book, QObject* parent) : QAbstractTableModel(parent), book_(book)
{
    // The model holds no copy of the litters. Rows are inserted around GeneticsBook::add through
    // these two signals, so an attached view stays in step.
    connect(&book_, &GeneticsBook::litterAboutToBeAdded, this,
        [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(&book_, &GeneticsBook::litterAdded, this, [this](int) { endInsertRows(); });
}

int LitterHistoryModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: an item under a valid index has no children.
    return parent.isValid() ? 0 : static_cast<int>(book_.litters().size());
}

int LitterHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant LitterHistoryModel::data(const QModelIndex& index, int role) const
{
    // rowCount() with no argument counts the root rows, which is every litter.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Litter& litter = book_.litters()[static_cast<std::size_t>(index.row())];
    // The tooltip gives the switches, plus the seed on a second line for bred litters.
    if (role == Qt::ToolTipRole)
        return litter.seed ? litter.switches + QStringLiteral("\nSeed ") + QString::number(*litter.seed)
                           : litter.switches;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return litter.generation;
    case 1:
        return litter.operation;
    case 2:
        return litter.mom;
    case 3:
        return litter.dad;
    case 4:
        // "Do" litters leave the seed cell empty.
        return litter.seed ? QString::number(*litter.seed) : QString();
    default:
        return {};
    }
}

QVariant LitterHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[5] = {"Gen", "Operation", "Mommy", "Daddy", "Seed"};
    // A section outside 0..4 gives an invalid QVariant.
    return section >= 0 && section < 5 ? QString::fromLatin1(titles[section]) : QVariant();
}

// ---- window -------------------------------------------------------------------------------------

GeneticsWindow::GeneticsWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), book_(GeneticsBook::of(session))
{
    setObjectName(QStringLiteral("SndMut"));
    setWindowTitle(QStringLiteral("Genetics"));
    // Handles single-program saves. Its chooseFile is filled in by setHooks.
    singles_ = new SingleItems(session_, this);
    build();
    InstallPlayerKeys(this, session_);
    resize(twips::size(kWindowWidth, kWindowHeight));
    // The minimum size leaves 1500 twips for the kids and top offspring lists.
    setMinimumSize(twips::size(kWindowWidth, kKidsTop + 1500 + kBottomMargin));
    // With no hooks set yet, the librarian buttons start disabled.
    updateEnabling();
    // The parent lists follow the user bank while they show it, open or not.
    if (session_.Banks) {
        connect(session_.Banks, &UserBanks::userSlotChanged, this, [this](BankKind kind, int slot) {
            if (kind == BankKind::Programs) followUserSlot(slot);
        });
        connect(session_.Banks, &UserBanks::userBankChanged, this, [this](BankKind kind) {
            if (kind != BankKind::Programs) return;
            // A whole-bank change refreshes slot by slot; followUserSlot skips any list that no
            // longer shows the bank.
            for (int slot = 0; slot < static_cast<int>(session_.UserProgramBank.size()); ++slot)
                followUserSlot(slot);
        });
    }
}

void GeneticsWindow::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    // The single-program saver gets the same file hook, so both save paths use one dialog.
    singles_->chooseFile = hooks_.chooseFile;
    updateEnabling();
}

void GeneticsWindow::build()
{
    // The order matters. chooseParameter at the end calls updateEnabling, which touches widgets
    // and actions from every build step, so it must run last.
    buildMenus();
    buildParents();
    buildGenes();
    buildButtons();
    buildParameterChange();
    buildHistory();
    buildKids();
    buildBest();
    buildNotice();
    // Starts on field 3, the first one ChangeRange accepts, so the scroll bar gets that field's
    // range and Do is enabled.
    compar->setCurrentIndex(3);
    chooseParameter(3);
}

// Mommy and Daddy, with the big X between them.
void GeneticsWindow::buildParents()
{
    const char* const parentCaptions[2] = {"Mommy:", "Daddy:"};
    const char* const parentTips[2] = {"Source 1", "Source 2"};
    for (int p = 0; p < 2; ++p) {
        // For example, Daddy's list starts at 120 + 2550 + 600 = 3270 twips.
        const int left = kMargin + p * (kParentWidth + kCrossWidth);
        parentLabel_[p] = PlacedLabel(
            this, QString::fromLatin1(parentCaptions[p]), twips::rect(left, kParentTop - 270, kParentWidth, 240));
        Parent[p] = new QListWidget(this);
        Parent[p]->setObjectName(QStringLiteral("Parent_%1").arg(p));
        Parent[p]->setToolTip(QString::fromLatin1(parentTips[p]));
        Parent[p]->setGeometry(twips::rect(left, kParentTop, kParentWidth, kParentHeight));
        Parent[p]->setAcceptDrops(true);
        Parent[p]->viewport()->setAcceptDrops(true);
        // Drops land on the viewport, and eventFilter handles them there.
        Parent[p]->viewport()->installEventFilter(this);
        // Clicking a parent selects it and plays it through AuditionProgram.
        connect(Parent[p], &QListWidget::itemClicked, this,
            [this, p](QListWidgetItem* item) { selectParent(p, Parent[p]->row(item)); });
    }
    // Only Mommy's list has a context menu.
    Parent[0]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Parent[0], &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabling is refreshed just before the menu opens, so its actions match the current
        // lists.
        updateEnabling();
        mommyMenu_->popup(Parent[0]->mapToGlobal(at));
    });

    Cross = new QLabel(QStringLiteral("X"), this);
    Cross->setObjectName(QStringLiteral("Cross"));
    Cross->setAlignment(Qt::AlignCenter);
    QFont big = Cross->font();
    big.setPointSize(28);
    big.setBold(true);
    Cross->setFont(big);
    // Centered on the parent lists: 330 + 1500 − 400 = 1430 twips from the top.
    Cross->setGeometry(twips::rect(kMargin + kParentWidth, kParentTop + kParentHeight / 2 - 400, kCrossWidth, 800));
    Cross->setStyleSheet(QStringLiteral("color: black;"));
}

// The gene switches, the chaos gene and the sounds left out.
void GeneticsWindow::buildGenes()
{
    // The genes column starts level with the parent captions, one 270-twip row per box. The chaos
    // box follows the six gene boxes, then a 60-twip gap, then the four exclude boxes.
    int y = kParentTop - 270;
    for (int g = 0; g < 6; ++g, y += kRowPitch) {
        Gene[g] = new QCheckBox(QString::fromLatin1(kGeneCaptions[g]), this);
        Gene[g]->setObjectName(QStringLiteral("Gene_%1").arg(g));
        Gene[g]->setGeometry(twips::rect(kGenesLeft, y, kGenesWidth, 255));
    }
    Gene[1]->setToolTip(QStringLiteral("Use only Mom's enabled Sound Parameters."));
    Gene[2]->setToolTip(QStringLiteral("Include Semi and Pitch Detune"));
    RandomGene = new QCheckBox(QStringLiteral("Chaos Gene"), this);
    RandomGene->setObjectName(QStringLiteral("RandomGene"));
    RandomGene->setGeometry(twips::rect(kGenesLeft, y, kGenesWidth, 255));
    y += kRowPitch + 60;
    for (int k = 0; k < 4; ++k, y += kRowPitch) {
        SndInc[k] = new QCheckBox(QStringLiteral("Exclude Sound %1").arg(k + 1), this);
        SndInc[k]->setObjectName(QStringLiteral("SndInc_%1").arg(k));
        SndInc[k]->setGeometry(twips::rect(kGenesLeft, y, kGenesWidth, 255));
    }
}

// The breeding buttons, the seed and the librarian buttons.
void GeneticsWindow::buildButtons()
{
    int y = kParentTop - 270;
    // Three buttons 420 twips apart. After the loop, y is 60 + 1260 = 1320, where the seed caption
    // goes.
    for (int b = 0; b < 3; ++b, y += 420) {
        Breed[b] = new QPushButton(QString::fromLatin1(kBreedCaptions[b]), this);
        Breed[b]->setObjectName(QStringLiteral("Breed_%1").arg(b));
        Breed[b]->setToolTip(QString::fromLatin1(kBreedTips[b]));
        Breed[b]->setGeometry(twips::rect(kButtonsLeft, y, kButtonsWidth, 375));
        // The big X turns red while a breeding button is held.
        connect(Breed[b], &QPushButton::pressed, this, [this] { Cross->setStyleSheet(QStringLiteral("color: red;")); });
        connect(
            Breed[b], &QPushButton::released, this, [this] { Cross->setStyleSheet(QStringLiteral("color: black;")); });
        // The button index doubles as the Operation value.
        connect(Breed[b], &QPushButton::clicked, this, [this, b] { breed(static_cast<genetics::Operation>(b)); });
    }
    seedLabel_ = PlacedLabel(this, QStringLiteral("Seed:"), twips::rect(kButtonsLeft, y + 30, 600, 255));
    // Shows the book's next seed. Any number typed here is used instead by the next breed.
    Seed = new QLineEdit(QString::number(book_.nextSeed()), this);
    Seed->setObjectName(QStringLiteral("Seed"));
    Seed->setToolTip(QStringLiteral("Seed of the next litter: the same parents, genes and seed breed the same kids"));
    // There is no validator, so any text is accepted; breed falls back to the book's seed when the
    // text is not a number.
    Seed->setValidator(nullptr);
    Seed->setGeometry(twips::rect(kButtonsLeft, y + 300, kButtonsWidth, 315));
    y += 780;
    SSCom = new QPushButton(QStringLiteral("Open Program Librarian"), this);
    SSCom->setObjectName(QStringLiteral("SSCom"));
    SSCom->setGeometry(twips::rect(kButtonsLeft, y, kButtonsWidth, 375));
    connect(SSCom, &QPushButton::clicked, this, [this] {
        if (hooks_.openProgramLibrary) hooks_.openProgramLibrary();
    });
    SSCommandfx = new QPushButton(QStringLiteral("Open Effect Librarian"), this);
    SSCommandfx->setObjectName(QStringLiteral("SSCommandfx"));
    SSCommandfx->setGeometry(twips::rect(kButtonsLeft, y + 420, kButtonsWidth, 375));
    connect(SSCommandfx, &QPushButton::clicked, this, [this] {
        if (hooks_.openEffectLibrary) hooks_.openEffectLibrary();
    });
}

// "Change Mom's Parameter"
void GeneticsWindow::buildParameterChange()
{
    changeFrame_ = new QWidget(this);
    changeFrame_->setGeometry(twips::rect(kMargin, kChangeTop, 2 * kParentWidth + kCrossWidth, kChangeHeight));
    auto* changeCaption = new QLabel(QStringLiteral("Change Mom's Parameter"), changeFrame_);
    changeCaption->setGeometry(twips::rect(0, 0, 3000, 255));
    compar = new QComboBox(changeFrame_);
    compar->setObjectName(QStringLiteral("compar"));
    // Items follow the table order, so the combo index is both the table index ChangeRange reads
    // and the sound field ChangeParameter writes.
    for (const BitField& f : kKeyboardSoundFields)
        compar->addItem(QString::fromLatin1(f.name));
    compar->setGeometry(twips::rect(0, 300, 2550, 330));
    connect(compar, &QComboBox::currentIndexChanged, this, &GeneticsWindow::chooseParameter);
    valueCaption_ = new QLabel(QStringLiteral("New Value:"), changeFrame_);
    valueCaption_->setGeometry(twips::rect(2670, 0, 1100, 255));
    ValueText = new QLabel(changeFrame_);
    ValueText->setObjectName(QStringLiteral("ValueText"));
    ValueText->setToolTip(QStringLiteral("If new Value is higher than parameter value filter will be applied"));
    ValueText->setGeometry(twips::rect(3800, 0, 700, 255));
    NewValue = new QScrollBar(Qt::Horizontal, changeFrame_);
    NewValue->setObjectName(QStringLiteral("NewValue"));
    // A wide range until a parameter is chosen; chooseParameter narrows it.
    NewValue->setRange(genetics::kUnchosenRange.lower, genetics::kUnchosenRange.upper);
    NewValue->setGeometry(twips::rect(2670, 330, 2100, 270));
    // The caption shows the scroll bar's value as it moves.
    connect(NewValue, &QScrollBar::valueChanged, this, [this](int v) { ValueText->setText(QString::number(v)); });
    DoChange = new QPushButton(QStringLiteral("Do"), changeFrame_);
    DoChange->setObjectName(QStringLiteral("DoChange"));
    DoChange->setToolTip(QStringLiteral("If new Value is higher than parameter limit - filter will be applied"));
    DoChange->setGeometry(twips::rect(4890, 270, 810, 375));
    connect(DoChange, &QPushButton::clicked, this, &GeneticsWindow::changeParameter);
    // Set once here, because valueChanged has not fired yet.
    ValueText->setText(QString::number(NewValue->value()));
}

// The progress bar and the litters bred so far.
void GeneticsWindow::buildHistory()
{
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    Progress->setRange(0, 127);
    Progress->setValue(0);

    // Placed with an empty rectangle; layoutControls gives it its place.
    historyLabel_ = PlacedLabel(this, QStringLiteral("Litters:"), QRect());
    History = new QTableView(this);
    History->setObjectName(QStringLiteral("History"));
    // The model is parented to the view and reads the book live.
    historyModel_ = new LitterHistoryModel(book_, History);
    History->setModel(historyModel_);
    History->setSelectionBehavior(QAbstractItemView::SelectRows);
    History->setSelectionMode(QAbstractItemView::SingleSelection);
    History->setEditTriggers(QAbstractItemView::NoEditTriggers);
    History->verticalHeader()->hide();
    QFont small = History->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    History->setFont(small);
    History->verticalHeader()->setDefaultSectionSize(twips::toPx(255));
    History->horizontalHeader()->setStretchLastSection(false);
    // Seeds are shown whole (they are typed back in); the parents' names share what is left.
    History->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    History->setColumnWidth(0, twips::toPx(420));
    History->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    History->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    History->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Fixed);
    // The width of the largest 64-bit number plus padding, so any seed fits whole.
    History->setColumnWidth(4, History->fontMetrics().horizontalAdvance(QStringLiteral("18446744073709551615")) + 12);
    History->setToolTip(QStringLiteral("Every litter of this session: choose one to see its kids again"));
    History->setColumnWidth(1, twips::toPx(1050));
    // Clicking any cell of a row shows that litter's kids.
    connect(History, &QTableView::clicked, this, [this](const QModelIndex& index) { showLitter(index.row()); });
}

void GeneticsWindow::buildKids()
{
    kidsLabel_ = PlacedLabel(this, QStringLiteral("The Kids:"), QRect());
    Kids = new QListWidget(this);
    Kids->setObjectName(QStringLiteral("Kids"));
    Kids->setToolTip(QStringLiteral("Resultant Offspring"));
    Kids->setFlow(QListView::TopToBottom);
    // The list fills top to bottom and wraps into columns; layoutControls sets the grid that
    // decides how many columns there are.
    Kids->setWrapping(true);
    Kids->setResizeMode(QListView::Adjust);
    Kids->setUniformItemSizes(true);
    Kids->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter starts kid drags by hand (see eventFilter).
    Kids->viewport()->installEventFilter(this);
    // Clicking a kid plays it.
    connect(Kids, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { auditionKid(Kids->row(item)); });
    connect(Kids, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateEnabling();
        kidsMenu_->popup(Kids->mapToGlobal(at));
    });
    // The save-one item depends on the current row, so enabling is refreshed whenever the row
    // changes.
    connect(Kids, &QListWidget::currentRowChanged, this, [this] { updateEnabling(); });
}

// The top offspring and their rename box.
void GeneticsWindow::buildBest()
{
    bestLabel_ = PlacedLabel(this, QStringLiteral("Top Offspring:"), QRect());
    TheBest = new QListWidget(this);
    TheBest->setObjectName(QStringLiteral("TheBest"));
    TheBest->setToolTip(QStringLiteral("Drag selected Kids here. Use Right <ouse button for Menu."));
    TheBest->setAcceptDrops(true);
    TheBest->viewport()->setAcceptDrops(true);
    TheBest->viewport()->installEventFilter(this);
    TheBest->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        TheBest, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { auditionBest(TheBest->row(item)); });
    connect(TheBest, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateEnabling();
        bestMenu_->popup(TheBest->mapToGlobal(at));
    });
    connect(TheBest, &QListWidget::currentRowChanged, this, [this] { updateEnabling(); });

    // The rename box is a hidden child of the list. startRename lays it over the chosen row, and
    // it holds at most one name's worth of characters.
    Rename = new QLineEdit(TheBest);
    Rename->setObjectName(QStringLiteral("Rename"));
    Rename->setToolTip(QStringLiteral("Rename Selected Program"));
    Rename->setMaxLength(kNameLength);
    Rename->hide();
    // Filtered so that losing focus or pressing Escape cancels the rename.
    Rename->installEventFilter(this);
    connect(Rename, &QLineEdit::returnPressed, this, &GeneticsWindow::commitRename);
}

void GeneticsWindow::buildNotice()
{
    Notice = new QPlainTextEdit(kNoticeText, this);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setReadOnly(true);
    Notice->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #00ff00; background: black; }"));
    Notice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Notice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the viewport and the editor are filtered, so a click or a loss of focus hides the
    // notice.
    Notice->viewport()->installEventFilter(this);
    Notice->installEventFilter(this);
}

void GeneticsWindow::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* library = file->addAction(QStringLiteral("&Program Libralian"));
    library->setObjectName(QStringLiteral("mnuProgramLibrary"));
    connect(library, &QAction::triggered, this, [this] {
        if (hooks_.openProgramLibrary) hooks_.openProgramLibrary();
    });
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // Exit only hides the window, so the lists and top offspring keep their contents.
    connect(exit, &QAction::triggered, this, &QWidget::hide);

    // Adds a named action to a menu, connects it to `slot` and returns it, so updateEnabling can
    // reach it later.
    auto entry = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    kidsMenu_ = new QMenu(this);
    kidsMenu_->setObjectName(QStringLiteral("KidsMenu"));
    kidsToBest_ = entry(kidsMenu_, "mnuKidsToBest", QStringLiteral("Replace Top Offspring with Kids"),
        [this] { replaceBestWithKids(); });
    kidsToMommy_ = entry(
        kidsMenu_, "mnuKidsToMommy", QStringLiteral("Replace Mommy with Kids"), [this] { replaceMommyWithKids(); });
    kidsSaveAll_
        = entry(kidsMenu_, "mnuKidsSaveAll", QStringLiteral("Save &Programs As..."), [this] { saveList(kids()); });
    kidsSaveOne_ = entry(kidsMenu_, "mnuKidsSaveOne", QStringLiteral("&Save As Single Program"), [this] {
        const int row = Kids->currentRow();
        // The row is checked against the shown litter because the list can be empty or have no
        // current row.
        if (row >= 0 && row < static_cast<int>(kids().size()))
            saveSingle(kids()[static_cast<std::size_t>(row)], Kids->item(row)->text());
    });

    bestMenu_ = new QMenu(this);
    bestMenu_->setObjectName(QStringLiteral("BestMenu"));
    bestRename_ = entry(bestMenu_, "mnuBestRename", QStringLiteral("&Rename"), [this] { startRename(); });
    bestCopy_ = entry(bestMenu_, "mnuBestCopy", QStringLiteral("&Copy"), [this] { copyBest(); });
    bestClear_ = entry(bestMenu_, "mnuBestClear", QStringLiteral("C&lear Top Offspring"), [this] { clearBest(); });
    bestToMommy_ = entry(bestMenu_, "mnuBestToMommy", QStringLiteral("Replace Mommy with Top Offspring"),
        [this] { replaceMommyWithBest(); });
    bestSaveAll_
        = entry(bestMenu_, "mnuBestSaveAll", QStringLiteral("Save &Programs As..."), [this] { saveList(best_); });
    bestSaveOne_ = entry(bestMenu_, "mnuBestSaveOne", QStringLiteral("&Save As Single Program"), [this] {
        const int row = TheBest->currentRow();
        if (row >= 0 && row < static_cast<int>(best_.size()))
            saveSingle(best_[static_cast<std::size_t>(row)], TheBest->item(row)->text());
    });

    mommyMenu_ = new QMenu(this);
    mommyMenu_->setObjectName(QStringLiteral("MommyMenu"));
    mommyToDaddy_
        = entry(mommyMenu_, "mnuMommyToDaddy", QStringLiteral("Copy Mommy to Daddy"), [this] { copyMommyToDaddy(); });
}

void GeneticsWindow::open()
{
    // The user bank is loaded only on the first open; later opens keep whatever the lists hold.
    if (!loaded_) {
        loaded_ = true;
        loadUserBank();
    }
    BringToFront(this);
}

void GeneticsWindow::loadUserBank()
{
    // Both lists get a copy of the bank and the same texts.
    std::vector<SysexMessage> dumps(session_.UserProgramBank.begin(), session_.UserProgramBank.end());
    QStringList texts;
    for (std::size_t n = 0; n < dumps.size(); ++n)
        texts << UserEntryText(static_cast<int>(n), dumps[n]);
    setParents(0, dumps, texts);
    setParents(1, dumps, texts);
    // Set after setParents, which clears the flag, so that both lists follow the bank from now on.
    userBankShown_ = {true, true};
}

void GeneticsWindow::followUserSlot(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(session_.UserProgramBank.size())) return;
    const SysexMessage& dump = session_.UserProgramBank[static_cast<std::size_t>(slot)];
    for (int list = 0; list < 2; ++list) {
        // Skips a list that no longer shows the bank, or one shorter than the slot.
        if (!userBankShown_[static_cast<std::size_t>(list)] || slot >= Parent[list]->count()) continue;
        parents_[list][static_cast<std::size_t>(slot)] = dump;
        Parent[list]->item(slot)->setText(UserEntryText(slot, dump));
    }
}

void GeneticsWindow::setParents(int list, std::vector<SysexMessage> dumps, const QStringList& texts)
{
    // Any replacement stops the list from following the user bank.
    userBankShown_[static_cast<std::size_t>(list)] = false;
    parents_[list] = std::move(dumps);
    Parent[list]->clear();
    Parent[list]->addItems(texts);
    updateEnabling();
}

void GeneticsWindow::appendParents(int list, const std::vector<SysexMessage>& dumps)
{
    if (dumps.empty()) return;
    // The first appended row is selected and scrolled into view.
    const int first = Parent[list]->count();
    for (const SysexMessage& d : dumps) {
        parents_[list].push_back(d);
        Parent[list]->addItem(EntryName(d));
    }
    Parent[list]->setCurrentRow(first);
    Parent[list]->scrollToItem(Parent[list]->item(first));
    updateEnabling();
}

void GeneticsWindow::selectParent(int list, int row)
{
    hideNotice();
    if (row < 0 || row >= static_cast<int>(parents_[list].size())) return;
    const SysexMessage& dump = parents_[list][static_cast<std::size_t>(row)];
    // A dump that is not program-length is selected by click but not played.
    if (dump.size() != kProgramDumpLength) return;
    Parent[list]->setCurrentRow(row);
    AuditionProgram(session_, dump, hooks_.markChannelLoaded);
}

genetics::GeneSwitches GeneticsWindow::switches() const
{
    genetics::GeneSwitches g;
    g.protectMomsVoice = Gene[0]->isChecked();
    g.momsEnabledOnly = Gene[1]->isChecked();
    g.alcoholicDaddy = Gene[2]->isChecked();
    g.chaos = RandomGene->isChecked();
    for (int k = 0; k < 4; ++k)
        g.exclude[static_cast<std::size_t>(k)] = SndInc[k]->isChecked();
    return g;
}

int GeneticsWindow::modelChoice() const
{
    // std::atoi gives 0 for a setting that is not a number.
    return std::atoi(session_.Settings.ModelChoice.c_str());
}

void GeneticsWindow::breed(genetics::Operation op)
{
    Cross->setStyleSheet(QStringLiteral("color: black;"));
    if (parents_[0].empty() || parents_[1].empty()) {
        message(QStringLiteral("No Data, Drag Programs from Program Librarian"));
        return;
    }
    const int momRow = Parent[0]->currentRow();
    const int dadRow = Parent[1]->currentRow();
    // A current row is not enough; its item must also be selected in both lists.
    if (momRow < 0 || dadRow < 0 || !Parent[0]->currentItem()->isSelected()
        || !Parent[1]->currentItem()->isSelected()) {
        message(QStringLiteral("Please select Parent 1 and 2!"));
        return;
    }
    const SysexMessage& momDump = parents_[0][static_cast<std::size_t>(momRow)];
    const SysexMessage& dadDump = parents_[1][static_cast<std::size_t>(dadRow)];
    const std::optional<ProgramData> mom = genetics::DecodeParent(momDump);
    const std::optional<ProgramData> dad = genetics::DecodeParent(dadDump);
    // Returns without a message when either parent does not decode.
    if (!mom || !dad) return;

    bool typed = false;
    // A typed seed is used when it parses as an unsigned 64-bit number after trimming; for
    // example, " 42 " gives 42. Any other text uses the book's next seed.
    const std::uint64_t seed = Seed->text().trimmed().toULongLong(&typed);
    const std::uint64_t used = typed ? seed : book_.nextSeed();
    const genetics::GeneSwitches genes = switches();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Litter litter;
    litter.operation = QString::fromLatin1(kBreedCaptions[static_cast<int>(op)]);
    litter.mom = Parent[0]->item(momRow)->text();
    litter.dad = Parent[1]->item(dadRow)->text();
    litter.seed = used;
    litter.switches = SwitchText(genes);
    litter.kids = genetics::Breed(*mom, *dad, op, genes, used, modelChoice());
    Progress->setRange(0, 127);
    Progress->setValue(0);
    // add() draws a new next seed, and the box then shows it. The next breed therefore differs
    // unless the user types a seed again.
    const std::size_t row = book_.add(std::move(litter));
    Seed->setText(QString::number(book_.nextSeed()));
    QApplication::restoreOverrideCursor();
    showLitter(static_cast<int>(row));
    Kids->setFocus();
}

void GeneticsWindow::changeParameter()
{
    hideNotice();
    if (parents_[0].empty()) {
        message(QStringLiteral("No Mommy!, Drag Programs from Program Librarian"));
        return;
    }
    // The combo index is the field number (see buildParameterChange).
    const int param = compar->currentIndex();
    const int value = NewValue->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Litter litter;
    litter.operation = QStringLiteral("Do %1 = %2").arg(compar->currentText()).arg(value);
    // The Mommy column records how many programs were changed.
    litter.mom = QStringLiteral("%1 Mommies").arg(parents_[0].size());
    litter.switches = SwitchText(switches());
    // Only the exclusions affect the change; the other switches are only recorded in the litter's
    // text.
    litter.kids = genetics::ChangeParameter(parents_[0], param, value, switches().exclude, modelChoice());
    Progress->setValue(0);
    // A "Do" litter has no seed, but adding it still moves the book to a new next seed.
    const std::size_t row = book_.add(std::move(litter));
    Seed->setText(QString::number(book_.nextSeed()));
    QApplication::restoreOverrideCursor();
    showLitter(static_cast<int>(row));
}

void GeneticsWindow::chooseParameter(int index)
{
    // An index without a range leaves the scroll bar's range as it was.
    if (const std::optional<genetics::ParamRange> range = genetics::ChangeRange(index))
        NewValue->setRange(range->lower, range->upper);
    updateEnabling();
}

const std::vector<SysexMessage>& GeneticsWindow::kids() const
{
    // An empty static vector lets a reference be returned when no litter is shown or shown_ is out
    // of range.
    static const std::vector<SysexMessage> none;
    if (!shown_ || *shown_ >= static_cast<int>(book_.litters().size())) return none;
    return book_.litters()[static_cast<std::size_t>(*shown_)].kids;
}

void GeneticsWindow::showLitter(int row)
{
    if (row < 0 || row >= static_cast<int>(book_.litters().size())) return;
    shown_ = row;
    // The row is reselected only when the call did not come from clicking that row.
    if (History->currentIndex().row() != row) History->selectRow(row);
    fillKids();
}

void GeneticsWindow::fillKids()
{
    // The list is hidden while it fills; layoutControls then recomputes the grid for the new
    // contents.
    Kids->hide();
    Kids->clear();
    for (const SysexMessage& kid : kids())
        Kids->addItem(EntryName(kid));
    layoutControls();
    Kids->show();
    updateEnabling();
}

void GeneticsWindow::auditionKid(int row)
{
    hideNotice();
    if (row < 0 || row >= static_cast<int>(kids().size())) return;
    AuditionProgram(session_, kids()[static_cast<std::size_t>(row)], hooks_.markChannelLoaded);
}

void GeneticsWindow::auditionBest(int row)
{
    hideNotice();
    if (row < 0 || row >= static_cast<int>(best_.size())) return;
    AuditionProgram(session_, best_[static_cast<std::size_t>(row)], hooks_.markChannelLoaded);
}

void GeneticsWindow::keepKid(int row)
{
    if (row < 0 || row >= static_cast<int>(kids().size())) return;
    // Keeps a copy, so later litters do not change the top offspring.
    best_.push_back(kids()[static_cast<std::size_t>(row)]);
    TheBest->addItem(EntryName(best_.back()));
    TheBest->scrollToBottom();
    updateEnabling();
}

QMimeData* GeneticsWindow::kidMime(int row) const
{
    if (row < 0 || row >= static_cast<int>(kids().size())) return nullptr;
    auto* mime = new QMimeData;
    // A single kid is encoded in the list format as a one-dump list.
    mime->setData(ProgramListMimeType(), EncodeProgramList(std::span(&kids()[static_cast<std::size_t>(row)], 1)));
    return mime;
}

void GeneticsWindow::replaceBestWithKids()
{
    // Copies the shown litter's kids, replacing any top offspring.
    best_ = kids();
    TheBest->clear();
    for (const SysexMessage& d : best_)
        TheBest->addItem(EntryName(d));
    updateEnabling();
}

void GeneticsWindow::replaceMommyWithKids()
{
    // Copied, since kids() refers to storage inside the book.
    const std::vector<SysexMessage> list = kids();
    QStringList texts;
    for (const SysexMessage& d : list)
        texts << EntryName(d);
    setParents(0, list, texts);
}

void GeneticsWindow::replaceMommyWithBest()
{
    QStringList texts;
    for (int r = 0; r < TheBest->count(); ++r)
        texts << TheBest->item(r)->text();
    // Texts are taken from the list items, so renamed entries keep their shown text.
    setParents(0, best_, texts);
}

void GeneticsWindow::copyMommyToDaddy()
{
    QStringList texts;
    for (int r = 0; r < Parent[0]->count(); ++r)
        texts << Parent[0]->item(r)->text();
    setParents(1, parents_[0], texts);
    // Set after setParents cleared it: Daddy follows the bank exactly when Mommy did.
    userBankShown_[1] = userBankShown_[0];
}

void GeneticsWindow::clearBest()
{
    best_.clear();
    TheBest->clear();
    updateEnabling();
}

void GeneticsWindow::copyBest()
{
    const int row = TheBest->currentRow();
    // Needs a chosen row and a librarian hook; otherwise nothing happens.
    if (row < 0 || row >= static_cast<int>(best_.size()) || !hooks_.copyToLibrarian) return;
    hooks_.copyToLibrarian(best_[static_cast<std::size_t>(row)]);
}

void GeneticsWindow::startRename()
{
    const int row = TheBest->currentRow();
    if (row < 0 || row >= static_cast<int>(best_.size())) return;
    renameRow_ = row;
    const QRect at = TheBest->visualItemRect(TheBest->item(row));
    // Sized from the row's rectangle but at least the editor's hinted height, then moved from
    // viewport coordinates to the list's, because the editor is the list's child.
    Rename->setGeometry(
        at.left(), at.top(), TheBest->viewport()->width(), std::max(at.height() + 4, Rename->sizeHint().height()));
    Rename->move(TheBest->viewport()->mapTo(TheBest, at.topLeft()));
    Rename->setText(TheBest->item(row)->text().trimmed());
    Rename->show();
    Rename->setFocus();
    Rename->selectAll();
}

void GeneticsWindow::commitRename()
{
    // The row is read before hiding, because hiding can move focus away and the focus-out filter
    // also clears renameRow_.
    const int row = renameRow_;
    renameRow_ = -1;
    Rename->hide();
    if (row < 0 || row >= static_cast<int>(best_.size())) return;
    // The entry is played before its new name is applied.
    auditionBest(row);
    std::optional<ProgramData> program = genetics::DecodeParent(best_[static_cast<std::size_t>(row)]);
    if (!program) return;
    // Latin-1 text, padded with blanks or cut to the name length. For example, "Pad" becomes "Pad"
    // followed by blanks.
    const QByteArray typed = Rename->text().toLatin1().leftJustified(kNameLength, ' ', true);
    for (int c = 0; c < kNameLength; ++c)
        program->ProgramName[static_cast<std::size_t>(c)] = NameCharValue(typed[c]);
    ValidateProgram(*program);
    // Repacked as an edit-program dump with the current model choice, then its shown name is
    // refreshed.
    best_[static_cast<std::size_t>(row)] = PackProgram(*program, opcode::EditProgramDump, 0, modelChoice());
    TheBest->item(row)->setText(EntryName(best_[static_cast<std::size_t>(row)]));
    TheBest->setCurrentRow(row);
}

void GeneticsWindow::saveList(const std::vector<SysexMessage>& list)
{
    SaveHooks hooks;
    hooks.chooseFile = hooks_.chooseFile;
    hooks.ask = hooks_.ask;
    // Failures are reported through this window's own message().
    hooks.message = [this](const QString& text) { message(text); };
    SaveProgramList(list, hooks);
}

void GeneticsWindow::saveSingle(const SysexMessage& dump, const QString& entry)
{
    // The trimmed entry text, with file-name characters replaced, becomes the default name; the
    // dump is retargeted to an edit-program dump before saving.
    const QString name = SafeFileName(entry.trimmed());
    singles_->programBoxText = [name] { return name; };
    singles_->save(UserItemKind::Program, dump.retargeted(opcode::EditProgramDump, 0));
}

void GeneticsWindow::message(const QString& text)
{
    // A message hook wins. Without one, a modal QuestionWindow shows the text with only its third
    // button.
    if (hooks_.message) {
        hooks_.message(text);
        return;
    }
    QuestionWindow box(session_, this);
    box.setText(text);
    box.setButtons(false, false, true);
    box.ask();
}

void GeneticsWindow::hideNotice()
{
    Notice->hide();
}

void GeneticsWindow::updateEnabling()
{
    // Guards against compar not existing yet when this is called.
    const int param = compar ? compar->currentIndex() : 0;
    DoChange->setEnabled(genetics::ChangeRange(param).has_value());
    SSCom->setEnabled(static_cast<bool>(hooks_.openProgramLibrary));
    SSCommandfx->setEnabled(static_cast<bool>(hooks_.openEffectLibrary));
    const bool haveKids = !kids().empty();
    const bool kidChosen = haveKids && Kids->currentRow() >= 0;
    kidsToBest_->setEnabled(haveKids);
    kidsToMommy_->setEnabled(haveKids);
    kidsSaveAll_->setEnabled(haveKids);
    kidsSaveOne_->setEnabled(kidChosen);
    const bool haveBest = !best_.empty();
    const bool bestChosen = haveBest && TheBest->currentRow() >= 0;
    bestRename_->setEnabled(bestChosen);
    bestCopy_->setEnabled(bestChosen && static_cast<bool>(hooks_.copyToLibrarian));
    bestSaveOne_->setEnabled(bestChosen);
    bestClear_->setEnabled(haveBest);
    bestSaveAll_->setEnabled(haveBest);
    bestToMommy_->setEnabled(haveBest);
    mommyToDaddy_->setEnabled(!parents_[0].empty());
}

void GeneticsWindow::layoutControls()
{
    const int w = twips::fromPx(width());
    const int h = twips::fromPx(height());
    const int menu = twips::fromPx(menuBar_->sizeHint().height());
    // Every top edge below is moved down by the menu bar's height.
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    // Everything sits below the menu bar.
    auto rect = [menu](int l, int t, int ww, int hh) { return twips::rect(l, t + menu, ww, hh); };
    for (int p = 0; p < 2; ++p) {
        const int left = kMargin + p * (kParentWidth + kCrossWidth);
        parentLabel_[p]->setGeometry(rect(left, kParentTop - 270, kParentWidth, 240));
        Parent[p]->setGeometry(rect(left, kParentTop, kParentWidth, kParentHeight));
    }
    Cross->setGeometry(rect(kMargin + kParentWidth, kParentTop + kParentHeight / 2 - 400, kCrossWidth, 800));
    int y = kParentTop - 270;
    for (int g = 0; g < 6; ++g, y += kRowPitch)
        Gene[g]->setGeometry(rect(kGenesLeft, y, kGenesWidth, 255));
    RandomGene->setGeometry(rect(kGenesLeft, y, kGenesWidth, 255));
    y += kRowPitch + 60;
    for (int k = 0; k < 4; ++k, y += kRowPitch)
        SndInc[k]->setGeometry(rect(kGenesLeft, y, kGenesWidth, 255));
    y = kParentTop - 270;
    for (int b = 0; b < 3; ++b, y += 420)
        Breed[b]->setGeometry(rect(kButtonsLeft, y, kButtonsWidth, 375));
    seedLabel_->setGeometry(rect(kButtonsLeft, y + 30, 600, 255));
    Seed->setGeometry(rect(kButtonsLeft, y + 300, kButtonsWidth, 315));
    y += 780;
    SSCom->setGeometry(rect(kButtonsLeft, y, kButtonsWidth, 375));
    SSCommandfx->setGeometry(rect(kButtonsLeft, y + 420, kButtonsWidth, 375));

    changeFrame_->setGeometry(rect(kMargin, kChangeTop, 2 * kParentWidth + kCrossWidth, kChangeHeight - 300));
    Progress->setGeometry(rect(kMargin, kChangeTop + kChangeHeight - 240, 2 * kParentWidth + kCrossWidth, 180));
    historyLabel_->setGeometry(rect(kGenesLeft, kChangeTop - 90, 1500, 240));
    // The history stretches to the right margin, but is at least 1500 twips wide.
    History->setGeometry(rect(kGenesLeft, kChangeTop + 165, std::max(1500, w - kGenesLeft - kRightMargin),
        kChangeHeight + kHistoryExtra + 90));

    // The kids list takes the width left of the top offspring and the height down to 700 twips
    // above the bottom; the top offspring take the same height.
    const int kidsWidth = std::max(kParentWidth, w - kMargin - kRightMargin - kBestWidth - 120);
    // For example, with h = 9520 twips and a 300-twip menu: 9520 − 300 − 5220 − 700 = 3300 twips,
    // and never less than 900.
    const int listHeight = std::max(900, h - menu - kKidsTop - kBottomMargin);
    kidsLabel_->setGeometry(rect(kMargin, kKidsTop - 270, 2000, 240));
    Kids->setGeometry(rect(kMargin, kKidsTop, kidsWidth, listHeight));
    const int bestLeft = kMargin + kidsWidth + 120;
    bestLabel_->setGeometry(rect(bestLeft, kKidsTop - 270, kBestWidth, 240));
    TheBest->setGeometry(rect(bestLeft, kKidsTop, kBestWidth, listHeight));
    // As many columns as parent lists fit across, plus one.
    const int columns = std::max(1, kidsWidth / kParentWidth + 1);
    const int rowHeight = std::max(1, Kids->fontMetrics().height() + 2);
    // Each grid cell is an equal share of the viewport, at least 40 pixels wide, and one text line
    // high.
    Kids->setGridSize(QSize(std::max(40, (Kids->viewport()->width() - 2) / columns), rowHeight));
    // The notice covers the top-left of the kids area, at most 7200 × 2040 twips.
    Notice->setGeometry(rect(kMargin, kKidsTop, std::min(kidsWidth, 7200), std::min(listHeight, 2040)));
}

void GeneticsWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void GeneticsWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape hides the window, like Exit.
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void GeneticsWindow::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
}

void GeneticsWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // While the window is shown the book stays marked, which lets the program librarian start
    // drags.
    book_.setMarked(true);
    layoutControls();
}

void GeneticsWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Checked after the base call; the mark is cleared only when the window really is hidden.
    if (!isVisible()) book_.setMarked(false);
    // Whenever the window is hidden or loses activation, the owner is offered the current program.
    if (hooks_.offerCurrentProgram) hooks_.offerCurrentProgram();
}

void GeneticsWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && hooks_.offerCurrentProgram)
        hooks_.offerCurrentProgram();
}

bool GeneticsWindow::acceptsDrop(QObject* target, const QMimeData* mime) const
{
    // The format is checked first, then the target: only the top offspring and the two parent
    // lists take drops.
    if (!mime || (!mime->hasFormat(ProgramListMimeType()) && !mime->hasFormat(ProgramRecordMimeType()))) return false;
    return target == TheBest->viewport() || target == Parent[0]->viewport() || target == Parent[1]->viewport();
}

void GeneticsWindow::drop(QObject* target, const QMimeData* mime)
{
    const std::vector<SysexMessage> programs = ProgramsFromDrag(mime);
    // A drop on the top offspring appends every program. A drop on a parent list appends through
    // appendParents.
    if (target == TheBest->viewport()) {
        for (const SysexMessage& p : programs) {
            best_.push_back(p);
            TheBest->addItem(EntryName(p));
        }
        TheBest->scrollToBottom();
        updateEnabling();
        return;
    }
    for (int p = 0; p < 2; ++p)
        if (target == Parent[p]->viewport()) appendParents(p, programs);
}

bool GeneticsWindow::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == Notice->viewport() || watched == Notice)
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusOut)) {
        hideNotice();
        // A press is consumed so it does nothing else; a focus-out is passed on.
        return e->type() == QEvent::MouseButtonPress;
    }
    if (watched == Rename) {
        // Losing focus or pressing Escape cancels the rename; Enter is handled by returnPressed
        // instead.
        if (e->type() == QEvent::FocusOut) {
            renameRow_ = -1;
            Rename->hide();
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            renameRow_ = -1;
            Rename->hide();
            return true;
        }
        return false;
    }
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        // DragEnter and DragMove must both be accepted, or the Drop event never arrives.
        if (acceptsDrop(watched, d->mimeData())) {
            d->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (acceptsDrop(watched, d->mimeData())) {
            drop(watched, d->mimeData());
            d->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    if (watched == Kids->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            QListWidgetItem* item = Kids->itemAt(m->position().toPoint());
            // A drag can only start from a left-button press on a kid.
            dragRow_ = m->button() == Qt::LeftButton && item ? Kids->row(item) : -1;
            dragStart_ = m->position().toPoint();
        } else if (e->type() == QEvent::MouseMove && dragRow_ >= 0) {
            auto* m = static_cast<QMouseEvent*>(e);
            if ((m->buttons() & Qt::LeftButton)
                && (m->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
                const int row = dragRow_;
                // Cleared before exec, which runs until the drop ends and so can swallow the
                // release.
                dragRow_ = -1;
                if (QMimeData* mime = kidMime(row)) {
                    auto* drag = new QDrag(Kids);
                    drag->setMimeData(mime);
                    // A copy action: the kid stays in its litter.
                    drag->exec(Qt::CopyAction);
                }
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            dragRow_ = -1;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace tonesmith
