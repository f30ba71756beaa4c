/*
 * Builds the Drum Master window: a QTableView over DrumGridModel, a status strip with four
 * sound-enable boxes, menus and a note combo box. It routes mouse work on cells to DrumEdits. A
 * click shows the column help and may audition a note or toggle an enable. A double click records
 * menuRow_, selects the drum on the module and opens the column's pop-up, and the menu or chooser
 * handlers later make that row's sound and drum current before editing. Session signals for one
 * drum field, one sound field or a whole program update the grid, each under a RefreshGuard.
 * DrumMaster creates the window on first use and opens it for a sound.
 */
#include "drums/drum_master_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <set>

#include "drums/drum_grid_model.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/twips.h"

namespace tonesmith {
namespace {

using namespace drum_grid;

// Entry 0 of a sound's parameters; a value of 1 marks a drum sound.
constexpr int kTypeField = 0;
// Entry of a sound's parameters that holds its enable switch, nonzero for on.
constexpr int kEnableField = 120;
// Room the window keeps around the grid: the status panel below it, a border beside it.
constexpr int kStatusHeightTwips = 390;
constexpr int kSideTwips = 90;
// The height of every row and of the header, converted through twips::toPx.
constexpr int kRowHeightTwips = 240;
// The note chooser is at least this wide, even over a narrower cell.
constexpr int kNoteChooserWidthTwips = 1050;

const QColor kDarkBlue(0, 0, 0xC0);
const QColor kCellBack(0xC0, 0xC0, 0xC0);
const QColor kCurrentBack(0x80, 0x80, 0x80);
const QColor kPlayGreen(0, 0x80, 0);

const QString kTitle = QStringLiteral("Drum Master");

// Texts from the column table are 8-bit strings read as Latin-1.
QString qs(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Paints the cells: silver, the current one grey, dark blue text, a play picture in the audition column.
class DrumCellDelegate : public QStyledItemDelegate {
public:
    explicit DrumCellDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        p->save();
        // The current cell is found by comparing indices, so the grey marks whichever cell the
        // view's cursor is on.
        p->fillRect(r, index == view_->currentIndex() ? kCurrentBack : kCellBack);
        if (index.column() == Play) {
            // The triangle's height is the cell's shorter side less 6 px, pointing right from the
            // centre. For example, a 16 × 60 cell gives h = 10.
            const int h = std::min(r.height(), r.width()) - 6;
            const QPointF c = QRectF(r).center();
            QPainterPath tri;
            tri.moveTo(c.x() - h / 3.0, c.y() - h / 2.0);
            tri.lineTo(c.x() + h / 2.0, c.y());
            tri.lineTo(c.x() - h / 3.0, c.y() + h / 2.0);
            tri.closeSubpath();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(Qt::black, 1));
            p->setBrush(kPlayGreen);
            p->drawPath(tri);
        } else {
            p->setPen(kDarkBlue);
            p->setFont(option.font);
            // Alignment comes from the model, so the voice column stays left aligned.
            const int align = index.data(Qt::TextAlignmentRole).toInt();
            p->drawText(r.adjusted(1, 0, -1, 0), align, index.data(Qt::DisplayRole).toString());
        }
        p->restore();
    }

private:
    QTableView* view_;
};

}  // namespace

DrumMasterGrid::DrumMasterGrid(Session& session, Senders& senders, QWidget* parent)
    : QMainWindow(parent, Qt::Window), session_(session), edits_(session, senders)
{
    setObjectName(QStringLiteral("Drum_MST"));
    setWindowTitle(kTitle);

    setCentralWidget(new QWidget(this));
    model_ = new DrumGridModel(this);
    grid_ = new QTableView(centralWidget());
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new DrumCellDelegate(grid_));
    // Cells are never edited in place; every change goes through menus, the chooser or clicks.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(twips::toPx(kRowHeightTwips));
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->horizontalHeader()->setFixedHeight(twips::toPx(kRowHeightTwips) + 2);
    QFont small = grid_->font();
    // The font is one and a half points smaller than the view's, but never below 7 points: a 9 pt
    // font becomes 7.5 pt, and an 8 pt font becomes 7 pt.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    grid_->setFont(small);
    grid_->horizontalHeader()->setFont(small);
    grid_->setStyleSheet(QStringLiteral("QTableView { background: #c0c0c0; gridline-color: #808080; }"));
    // Filtering the viewport catches clicks before the view handles them, and filtering the view
    // itself catches keys.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    // Load: column widths from the column table, the header in row 0.
    grid_->horizontalHeader()->setMinimumSectionSize(8);
    for (int c = 0; c < kColumnCount; ++c)
        grid_->setColumnWidth(c, twips::toPx(Columns()[static_cast<std::size_t>(c)].widthTwips));
    // Row 0 is the header, so this loads the column headers before any data rows exist.
    Set_Bar(0);
    // Repaints on every cursor move so the delegate's grey cell follows the current index.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, grid_->viewport(),
            qOverload<>(&QWidget::update));

    // A child of the viewport, placed over a cell on double click and hidden otherwise.
    noteChooser_ = new QComboBox(grid_->viewport());
    noteChooser_->setObjectName(QStringLiteral("NoteChooser"));
    noteChooser_->setToolTip(QStringLiteral("Drum Assignment to a Single Note"));
    noteChooser_->setMaxVisibleItems(16);
    // Item n is note n, so the combo index is the note value itself.
    for (int n = 0; n < kNoteCount; ++n) noteChooser_->addItem(QString::fromStdString(NoteChoiceName(n)));
    noteChooser_->hide();
    noteChooser_->installEventFilter(this);
    // activated fires only on a user's choice, not on setCurrentIndex.
    connect(noteChooser_, &QComboBox::activated, this, &DrumMasterGrid::chooseNote);

    buildMenus();
    buildStatusPanel();

    // The window width is the columns' total plus the side border, and the height starts at 6600
    // twips.
    const int width = GridWidthTwips() + kSideTwips;
    resize(twips::toPx(width), twips::toPx(6600));

    // The window follows stored values from any editor: single drum entries, single sound fields
    // and whole programs.
    connect(&session_, &Session::drumParamStored, this, &DrumMasterGrid::followDrumField);
    connect(&session_, &Session::programParamStored, this, &DrumMasterGrid::followSoundField);
    connect(&session_, &Session::programDecoded, this, &DrumMasterGrid::followProgram);
    // The session's compare mode may be absent; when present, each change to it re-evaluates which
    // edits are allowed.
    if (session_.Compare) connect(session_.Compare, &CompareMode::changed, this, &DrumMasterGrid::updateEnabled);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);
    InstallPlayerKeys(this, session_);
    updateEnabled();
}

// A note still sounding from an audition is released when the window goes away.
DrumMasterGrid::~DrumMasterGrid() { edits_.auditionStop(); }

void DrumMasterGrid::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("E&xit   Esc"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // Exit only hides the window; DrumMaster keeps it for the next open.
    connect(exit, &QAction::triggered, this, &QWidget::hide);

    QMenu* display = menuBar()->addMenu(QStringLiteral("&Display"));
    display->setObjectName(QStringLiteral("mnuDisplay"));
    allDrums_ = display->addAction(QStringLiteral("ALL Drums"));
    allDrums_->setObjectName(QStringLiteral("mnuAll"));
    allDrums_->setCheckable(true);
    // The display starts with all drum sounds shown.
    allDrums_->setChecked(true);
    connect(allDrums_, &QAction::triggered, this, [this] { Get_DRM_Snd(); });
    for (int n = 0; n < 4; ++n) {
        drumN_[n] = display->addAction(QStringLiteral("Drum %1").arg(n + 1));
        drumN_[n]->setObjectName(QStringLiteral("mnuDrum_%1").arg(n));
        // Item n shows sound n alone.
        connect(drumN_[n], &QAction::triggered, this, [this, n] { showSound(n); });
    }
    display->addSeparator();
    gang_ = display->addAction(QStringLiteral("&Gang Drum Edit"));
    gang_->setObjectName(QStringLiteral("mnuGang"));
    gang_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(gang_, &QAction::triggered, this, [this] { openDrumTool(drum_tool::Gang, {}); });

    QAction* sort = menuBar()->addAction(QStringLiteral("&Sort"));
    sort->setObjectName(QStringLiteral("mnuSort"));
    connect(sort, &QAction::triggered, this, &DrumMasterGrid::sortRows);

    // The pop-ups a double click opens.
    drumMenu_ = new QMenu(this);
    drumMenu_->setObjectName(QStringLiteral("mnuDrum"));
    copyItem_ = drumMenu_->addAction(QStringLiteral("&Copy Single Drum Tone"));
    copyItem_->setObjectName(QStringLiteral("mnuCopy"));
    pasteItem_ = drumMenu_->addAction(QStringLiteral("&Paste Single Drum Tone"));
    pasteItem_->setObjectName(QStringLiteral("mnuPaste"));
    QAction* init = drumMenu_->addAction(QStringLiteral("&Initialize Drum Tone"));
    init->setObjectName(QStringLiteral("mnuInit"));
    drumMenuGang_ = drumMenu_->addAction(QStringLiteral("Gang Drum Edit"));
    drumMenuGang_->setObjectName(QStringLiteral("mnuDrumGang"));
    connect(copyItem_, &QAction::triggered, this, [this] {
        edits_.copy();
        // After copying, the paste item names the copied row. For example, with voice text V,
        // sound 0 and drum 2, it reads '&Paste V Snd: 1 / V: 3'.
        pasteItem_->setText(QStringLiteral("&Paste ") + rowCaption(menuRow_));
        updateEnabled();
    });
    connect(pasteItem_, &QAction::triggered, this, [this] {
        // menuRow_ is checked against the current rows before it is used.
        if (menuRow_ < 0 || menuRow_ >= model_->rowCount()) return;
        // The edit acts on the double-clicked row, so that row's sound and drum become current
        // first.
        session_.CurrentSound = model_->row(menuRow_).sound;
        session_.CurrentDrum = model_->row(menuRow_).drum;
        edits_.paste();
    });
    connect(init, &QAction::triggered, this, [this] {
        if (menuRow_ < 0 || menuRow_ >= model_->rowCount()) return;
        session_.CurrentSound = model_->row(menuRow_).sound;
        session_.CurrentDrum = model_->row(menuRow_).drum;
        edits_.initialise();
    });
    connect(drumMenuGang_, &QAction::triggered, this, [this] { openDrumTool(drum_tool::Gang, {}); });

    for (int c = 0; c < kColumnCount; ++c) {
        const auto menu = ValueMenuOf(c);
        if (!menu) continue;
        auto* m = new QMenu(this);
        m->setObjectName(QStringLiteral("mnuValue_%1").arg(c));
        for (int item = 0; item < static_cast<int>(menu->items.size()); ++item) {
            QAction* a = m->addAction(qs(menu->items[static_cast<std::size_t>(item)]));
            // The item index itself is the value sent, so item 0 sets the column's field to 0.
            connect(a, &QAction::triggered, this, [this, c, item] { chooseValue(c, item); });
        }
        valueMenus_[static_cast<std::size_t>(c)] = m;
    }
}

void DrumMasterGrid::buildStatusPanel()
{
    statusPanel_ = new QWidget(centralWidget());
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    auto* row = new QHBoxLayout(statusPanel_);
    row->setContentsMargins(4, 1, 4, 1);
    stats_ = new QLabel(statusPanel_);
    stats_->setObjectName(QStringLiteral("Stats"));
    stats_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stats_->setMinimumWidth(40);
    row->addWidget(stats_, 1);
    // Box s is sound s's enable switch, and toggling it goes through enableToggled.
    for (int s = 0; s < 4; ++s) {
        auto* box = new QCheckBox(QStringLiteral("Snd %1").arg(s + 1), statusPanel_);
        box->setObjectName(QStringLiteral("sndenb_%1").arg(s));
        box->setToolTip(QStringLiteral("Sound Enable. Master switch ON/OFF for Sound %1").arg(s + 1));
        // Keys pressed on a box are routed to the player, like the grid's keys.
        box->installEventFilter(this);
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) { enableToggled(s, on); });
        sndenb_[static_cast<std::size_t>(s)] = box;
        row->addWidget(box);
    }
}

QMenu* DrumMasterGrid::valueMenu(int column) const
{
    // Out-of-range columns give null.
    return column >= 0 && column < kColumnCount ? valueMenus_[static_cast<std::size_t>(column)] : nullptr;
}

QString DrumMasterGrid::status() const { return stats_->text(); }
void DrumMasterGrid::setStatus(const QString& text) { stats_->setText(text); }

bool DrumMasterGrid::drumSound(int sound) const
{
    // Only sounds 0..3 whose type entry is 1 count as drum sounds.
    return sound >= 0 && sound < 4 && session_.Program.SoundParams[static_cast<std::size_t>(sound)][kTypeField] == 1;
}

void DrumMasterGrid::Set_Bar(int row) { model_->writeHeader(row); }

void DrumMasterGrid::fillSounds(const std::vector<int>& sounds)
{
    noteChooser_->hide();
    const QModelIndex keep = grid_->currentIndex();
    {
        // The module cannot hold these; the edit buffer is corrected before it is shown.
        const RefreshGuard guard(session_);
        // Clamps entries 5 and 6 of every shown drum to kPanMax and kOutputMax in the session's
        // program. Both the clamp and the model fill run under the guard.
        for (int s : sounds)
            for (int d = 0; d < kDrumCount; ++d) {
                auto& e = session_.Program.DrumParams[static_cast<std::size_t>(d)][static_cast<std::size_t>(s)];
                if (e[5] > kPanMax) e[5] = kPanMax;
                if (e[6] > kOutputMax) e[6] = kOutputMax;
            }
        model_->fill(session_.Program, sounds);
    }
    // The cursor keeps its row and column numbers if the new table is tall enough, though that row
    // may now hold a different drum.
    if (keep.isValid() && keep.row() < model_->rowCount())
        grid_->setCurrentIndex(model_->index(keep.row(), keep.column()));
}

void DrumMasterGrid::Get_DRM_Snd()
{
    // Any open drum tool windows are hidden before the rows change.
    hideDrumTools();
    std::vector<int> sounds;
    for (int s = 0; s < 4; ++s)
        if (drumSound(s)) sounds.push_back(s);
    fillSounds(sounds);
    allDrums_->setChecked(true);
}

void DrumMasterGrid::showSound(int sound)
{
    if (sound < 0 || sound > 3) return;
    hideDrumTools();
    shownSound_ = sound;
    // A sound that is not a drum sound gives an empty grid, although the title still names that
    // sound.
    fillSounds(drumSound(sound) ? std::vector<int>{sound} : std::vector<int>{});
    allDrums_->setChecked(false);
    setWindowTitle(QStringLiteral(" Drum Edit: Sound %1").arg(sound + 1));
}

void DrumMasterGrid::refill()
{
    // Shows either all drum sounds or the current sound alone, following the ALL Drums check.
    if (allDrums_->isChecked()) {
        Get_DRM_Snd();
        return;
    }
    showSound(session_.CurrentSound);
}

void DrumMasterGrid::open()
{
    BringToFront(this);
    activate();
}

bool DrumMasterGrid::event(QEvent* e)
{
    // Each activation rechecks the current sound and may refill the grid. Losing activation
    // releases any audition note.
    if (e->type() == QEvent::WindowActivate && isVisible()) activate();
    if (e->type() == QEvent::WindowDeactivate) edits_.auditionStop();
    return QMainWindow::event(e);
}

void DrumMasterGrid::activate()
{
    // If the current sound is not a drum sound, the window hides instead.
    if (!drumSound(session_.CurrentSound)) {
        hide();
        return;
    }
    if (isMinimized()) showNormal();
    updateEnabled();
    syncEnableBoxes();
    for (int s = 0; s < 4; ++s) drumN_[static_cast<std::size_t>(s)]->setEnabled(drumSound(s));
    // Redisplay set to 1, as DrumMaster::open does, asks for one refill. It is then cleared, so
    // later activations keep the rows and their sorted order.
    if (Redisplay == 1) {
        refill();
        Redisplay = 0;
    }
}

void DrumMasterGrid::syncEnableBoxes()
{
    // settingBoxes_ makes enableToggled ignore the toggled signals that setChecked causes here.
    settingBoxes_ = true;
    for (int s = 0; s < 4; ++s)
        sndenb_[static_cast<std::size_t>(s)]->setChecked(session_.Program.SoundParams[static_cast<std::size_t>(s)][kEnableField] != 0);
    settingBoxes_ = false;
}

void DrumMasterGrid::updateEnabled()
{
    // With compare on, paste and the enable boxes are disabled. The gang items depend only on
    // whether a drum tool handler is set.
    const bool locked = session_.Compare && session_.Compare->isOn();
    const bool tools = static_cast<bool>(session_.SubEditors.drumTool);
    gang_->setEnabled(tools);
    drumMenuGang_->setEnabled(tools);
    pasteItem_->setEnabled(edits_.canPaste() && !locked);
    for (QCheckBox* box : sndenb_) box->setEnabled(!locked);
}

QString DrumMasterGrid::rowCaption(int row) const
{
    if (row < 0 || row >= model_->rowCount()) return {};
    const auto& r = model_->row(row);
    // Sound and drum numbers are shown 1-based: voice text V, sound 1 and drum 4 read 'V Snd: 2 /
    // V: 5'.
    return model_->text(row, Voice) + QStringLiteral(" Snd: %1 / V: %2").arg(r.sound + 1).arg(r.drum + 1);
}

void DrumMasterGrid::cellClicked(int row, int column)
{
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= kColumnCount) return;
    noteChooser_->hide();
    // Each click shows that column's help text in the status panel.
    setStatus(qs(Columns()[static_cast<std::size_t>(column)].help) + QLatin1Char(' '));
    const auto& r = model_->row(row);
    switch (SingleClickOf(column)) {
    case SingleClick::Audition:
        edits_.auditionStart(r.sound, r.drum);
        break;
    case SingleClick::ToggleEnable: {
        QCheckBox* box = sndenb_[static_cast<std::size_t>(r.sound)];
        // A disabled box (compare on) does not toggle. A toggle fires enableToggled, which sends
        // the edit.
        if (box->isEnabled()) box->toggle();
        break;
    }
    case SingleClick::Plain:
        break;
    }
    // The title names the clicked row's sound, 1-based.
    setWindowTitle(QStringLiteral(" Drum Edit: Sound %1").arg(r.sound + 1));
}

void DrumMasterGrid::mouseReleased() { edits_.auditionStop(); }

void DrumMasterGrid::cellDoubleClicked(int row, int column)
{
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= kColumnCount) return;
    // Makes the clicked cell current and selects its drum on the module before any pop-up opens.
    grid_->setCurrentIndex(model_->index(row, column));
    // menuRow_ is the row that later menu and chooser choices apply to.
    menuRow_ = row;
    const auto& r = model_->row(row);
    edits_.select(r.sound, r.drum);

    const QRect cell = grid_->visualRect(model_->index(row, column));
    // Pop-ups open just below the cell's bottom-left corner, in screen coordinates.
    const QPoint below = grid_->viewport()->mapToGlobal(cell.bottomLeft());
    switch (DoubleClickOf(column)) {
    case DoubleClick::DrumMenu:
        copyItem_->setText(QStringLiteral("&Copy ") + rowCaption(row));
        updateEnabled();
        drumMenu_->popup(below);
        break;
    case DoubleClick::Voices:
        openDrumTool(drum_tool::Voices, QStringLiteral("The Drum Voices window is not available in this version. "));
        break;
    case DoubleClick::ValueMenu:
        valueMenus_[static_cast<std::size_t>(column)]->popup(below);
        break;
    case DoubleClick::NoteChooser: {
        {
            // Sets the index silently, so presetting it is not taken as a choice.
            const QSignalBlocker quiet(noteChooser_);
            const int note = session_.Program.DrumParams[static_cast<std::size_t>(r.drum)][static_cast<std::size_t>(r.sound)][13];
            // A note outside the list leaves the chooser blank.
            noteChooser_->setCurrentIndex(note >= 0 && note < kNoteCount ? note : -1);
        }
        // The chooser covers the cell: at least kNoteChooserWidthTwips wide, and as tall as the
        // cell or its own size hint, whichever is greater.
        const int w = std::max(cell.width(), twips::toPx(kNoteChooserWidthTwips));
        noteChooser_->setGeometry(cell.left(), cell.top(), w, std::max(cell.height(), noteChooser_->sizeHint().height()));
        noteChooser_->show();
        noteChooser_->raise();
        // Focus goes to the chooser so that losing focus can hide it in eventFilter.
        noteChooser_->setFocus(Qt::OtherFocusReason);
        break;
    }
    case DoubleClick::Nothing:
        break;
    case DoubleClick::SingleDrum:
        openDrumTool(drum_tool::SingleDrum, QStringLiteral("The Single Drum window is not available in this version. "));
        break;
    }
}

void DrumMasterGrid::chooseValue(int column, int item)
{
    const auto menu = ValueMenuOf(column);
    // A column without a value menu, or a row no longer in the table, changes nothing.
    if (!menu || menuRow_ < 0 || menuRow_ >= model_->rowCount()) return;
    session_.CurrentSound = model_->row(menuRow_).sound;
    session_.CurrentDrum = model_->row(menuRow_).drum;
    edits_.setField(menu->field, item);
}

void DrumMasterGrid::chooseNote(int note)
{
    noteChooser_->hide();
    if (note < 0 || menuRow_ < 0 || menuRow_ >= model_->rowCount()) return;
    session_.CurrentSound = model_->row(menuRow_).sound;
    session_.CurrentDrum = model_->row(menuRow_).drum;
    // Entry 13 is the drum's note, the same entry auditionStart plays.
    edits_.setField(13, note);
    // Focus returns to the grid, whose keys are passed on to the player.
    grid_->setFocus();
}

void DrumMasterGrid::openDrumTool(int tool, const QString& unavailable)
{
    // With a drum tool handler set, the tool opens. Otherwise the unavailable text, if there is
    // one, goes to the status panel.
    if (session_.SubEditors.drumTool) {
        session_.SubEditors.drumTool(tool);
        return;
    }
    if (!unavailable.isEmpty()) setStatus(unavailable);
}

void DrumMasterGrid::hideDrumTools()
{
    if (session_.SubEditors.drumTool) session_.SubEditors.drumTool(drum_tool::HideAll);
}

void DrumMasterGrid::sortRows()
{
    hideDrumTools();
    noteChooser_->hide();
    std::set<int> columns;
    // The sort keys come from the selected columns, or from the cursor's column when nothing is
    // selected.
    for (const QModelIndex& i : grid_->selectionModel()->selectedIndexes()) columns.insert(i.column());
    if (columns.empty() && grid_->currentIndex().isValid()) columns.insert(grid_->currentIndex().column());
    if (columns.empty()) return;
    // The selected columns, left to right, as the keys.
    std::vector<int> keys;
    // Every column between the leftmost and rightmost selected column is a key. For example,
    // selecting columns 2 and 5 sorts by 2, 3, 4 and 5.
    for (int c = *columns.begin(); c <= *columns.rbegin(); ++c) keys.push_back(c);
    const QModelIndex current = grid_->currentIndex();
    model_->sortBy(keys);
    // The cursor stays where it was on the screen, whichever row is there now.
    if (current.isValid()) grid_->selectionModel()->setCurrentIndex(model_->index(current.row(), current.column()),
                                                                  QItemSelectionModel::NoUpdate);
    // Repaints so the grey current cell shows at its place over the reordered rows.
    grid_->viewport()->update();
}

void DrumMasterGrid::enableToggled(int sound, bool on)
{
    // Ignores toggles caused by syncEnableBoxes or by a refresh, so only a user's click sends an
    // edit.
    if (settingBoxes_ || session_.refreshing()) return;
    edits_.setEnable(sound, on);
    // A refused edit (compare is on) leaves the box as the program holds it.
    syncEnableBoxes();
}

void DrumMasterGrid::followDrumField(int sound, int drum, int entry)
{
    // The model rewrites this drum's rows under the guard and ignores fields that no column shows.
    const RefreshGuard guard(session_);
    model_->refreshField(session_.Program, sound, drum, entry);
}

void DrumMasterGrid::followSoundField(int sound, int field)
{
    if (sound < 0 || sound > 3) return;
    const RefreshGuard guard(session_);
    if (field == kEnableField) {
        // An enable change rewrites the mute column of that sound's rows and resets the boxes from
        // the program.
        model_->setSoundEnabled(sound, session_.Program.SoundParams[static_cast<std::size_t>(sound)][kEnableField] != 0);
        syncEnableBoxes();
        return;
    }
    // Sound fields other than the enable and the type do not affect this window.
    if (field != kTypeField) return;
    drumN_[static_cast<std::size_t>(sound)]->setEnabled(drumSound(sound));
    if (!isVisible()) return;
    if (!drumSound(sound) && model_->showsSound(sound)) {
        // Its sound is a keyboard sound now: the window closes.
        hide();
        return;
    }
    // A sound that became a drum sound joins the all-drums view; the single-sound view stays as it
    // is.
    if (drumSound(sound) && allDrums_->isChecked()) Get_DRM_Snd();
}

void DrumMasterGrid::followProgram()
{
    const RefreshGuard guard(session_);
    // A new program can change which sounds are drum sounds, so the menu items and boxes are
    // updated even while the window is hidden.
    for (int s = 0; s < 4; ++s) drumN_[static_cast<std::size_t>(s)]->setEnabled(drumSound(s));
    syncEnableBoxes();
    if (!isVisible()) return;
    if (allDrums_->isChecked()) {
        Get_DRM_Snd();
        return;
    }
    // In single-sound view, the shown sound must still be a drum sound, or the window hides.
    if (!drumSound(shownSound_)) {
        hide();
        return;
    }
    showSound(shownSound_);
}

bool DrumMasterGrid::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (watched == grid_->viewport()) {
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            auto* m = static_cast<QMouseEvent*>(e);
            // Presses of other buttons go on to the view untouched.
            if (m->button() != Qt::LeftButton) return false;
            const QModelIndex i = grid_->indexAt(m->position().toPoint());
            if (!i.isValid()) return false;
            // The view still gets the press: it moves the cursor and the selection.
            if (t == QEvent::MouseButtonPress)
                cellClicked(i.row(), i.column());
            else
                cellDoubleClicked(i.row(), i.column());
            return false;
        }
        // Any release in the viewport stops the audition, wherever the press was.
        if (t == QEvent::MouseButtonRelease) mouseReleased();
        return false;
    }
    if (watched == noteChooser_ && t == QEvent::FocusOut) {
        // The chooser hides when it loses focus, unless focus went to its own drop-down list.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && !noteChooser_->view()->isVisible())
            noteChooser_->hide();
        return false;
    }
    // The grid and the boxes do not take keys: they go to the player.
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && watched != noteChooser_) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (t == QEvent::KeyPress)
            keyPressEvent(k);
        else
            keyReleaseEvent(k);
        // Returning true keeps the grid and the boxes from acting on the key themselves, so, for
        // example, arrows do not move the grid's cursor.
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void DrumMasterGrid::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window, as the Exit item does.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void DrumMasterGrid::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are accepted too, so they do not pass on to the parent.
    e->accept();
}

void DrumMasterGrid::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    QWidget* area = centralWidget();
    const int statusHeight = twips::toPx(kStatusHeightTwips);
    // The grid takes the height left above the status panel, never less than 0. For example, a 500
    // px area with a 26 px panel leaves 474 px.
    const int gridHeight = std::max(0, area->height() - statusHeight);
    // The grid leaves kSideTwips free on the right, while the status panel spans the full width.
    grid_->setGeometry(0, 0, std::max(0, area->width() - twips::toPx(kSideTwips)), gridHeight);
    statusPanel_->setGeometry(0, gridHeight, area->width(), statusHeight);
}

void DrumMasterGrid::hideEvent(QHideEvent* e)
{
    // Hiding releases any audition note and closes the chooser.
    edits_.auditionStop();
    noteChooser_->hide();
    QMainWindow::hideEvent(e);
}

// ---- DrumMaster ----

DrumMaster::DrumMaster(Session& session, Senders& senders, QWidget* windowParent, QObject* parent)
    : QObject(parent), session_(session), senders_(senders), windowParent_(windowParent)
{
    // When the session asks to close drum windows, the window is hidden, not destroyed.
    connect(&session_, &Session::closeDrumWindows, this, [this] {
        if (window_) window_->hide();
    });
}

DrumMaster::~DrumMaster()
{
    // Without a parent widget, DrumMaster deletes the window itself; with one, Qt deletes it along
    // with that parent.
    if (!windowParent_) delete window_.data();
}

DrumMasterGrid* DrumMaster::window()
{
    // The window is built on first use and kept afterwards.
    if (!window_) {
        window_ = new DrumMasterGrid(session_, senders_, windowParent_);
    }
    return window_;
}

void DrumMaster::open(int sound)
{
    if (sound < 0 || sound > 3) return;
    // The sound becomes current first, because activate hides the window when the current sound is
    // not a drum sound.
    session_.CurrentSound = sound;
    // The drum master takes the place of the sound sub-editors.
    emit session_.closeSoundSubEditors();
    DrumMasterGrid* w = window();
    // Asks the window to refill its rows on this activation.
    w->Redisplay = 1;
    w->open();
}

}  // namespace tonesmith
