/*
 * Builds the sound modulation matrix window: four ModulationBlock widgets, one per sound, each
 * with six rows holding a source label, a destination label, a level scroll bar, a level number
 * and a gate checkbox, stacked above a status line. The window owns one source menu and one
 * destination menu that all blocks share. A block's click stores the row in Mod_cur and the sound
 * in menuSound_ before a menu pops up, and the chosen action sends that row's field for that
 * sound. Refills run under RefreshGuard, and each send path checks session_.refreshing() first, so
 * filling never sends.
 */
#include "program_editor/modulation_window.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "program_editor/modulation_routes.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

using namespace modulation;
using widgets::PanelLabel;

namespace {

// Cyan is the normal label text, green marks the row whose menu was just opened, and grey is used
// for a drum sound's labels and title.
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kDisplayBack(0, 0, 0);
const QColor kWindowBack(64, 68, 80);
const QColor kBlockBack(48, 52, 62);
const QColor kCaptionText(225, 225, 150);

// Layout, twips.
constexpr int kMargin = 120;
// All layout values are twips; twips::size, rect and point convert them to pixels.
constexpr int kRowHeight = 285;
constexpr int kBlockTitle = 240;
constexpr int kNumberWidth = 240;
constexpr int kSourceWidth = 2100;
constexpr int kDestinationWidth = 2100;
constexpr int kLevelWidth = 1650;
constexpr int kValueWidth = 450;
constexpr int kGateWidth = 1800;
constexpr int kGap = 60;
// The six row widgets each take their width plus one kGap, and two more gaps pad the block:
// 240+2100+2100+1650+450+1800 = 8340, plus 8 × 60 = 8820 twips.
constexpr int kBlockWidth = kNumberWidth + kSourceWidth + kDestinationWidth + kLevelWidth + kValueWidth + kGateWidth +
                            6 * kGap + 2 * kGap;
// 240 for the title, plus 6 × 285 for the rows, plus 120 = 2070 twips.
constexpr int kBlockHeight = kBlockTitle + ModulationBlock::kRows * kRowHeight + 2 * kGap;
constexpr int kHeaderHeight = 285;
constexpr int kStatsHeight = 285;

// A string_view need not end in a null, so its length is passed explicitly; these captions are
// read as Latin-1, while std::string goes through fromStdString.
QString qs(std::string_view s) { return QString::fromLatin1(s.data(), int(s.size())); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- ModulationBlock ----

ModulationBlock::ModulationBlock(ModulationWindow& matrix, Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent), matrix_(matrix), session_(session), senders_(senders)
{
    // Row r starts at 240 + 60 + 285·r twips. Each widget is inset 15 twips at the top and bottom
    // of its row, and a running left edge moves right across the columns.
    resize(twips::size(kBlockWidth, kBlockHeight));
    for (int r = 0; r < kRows; ++r) {
        const int top = kBlockTitle + kGap + r * kRowHeight;
        int left = kGap;
        auto place = [&](QWidget* w, int width) {
            w->setGeometry(twips::rect(left, top + 15, width, kRowHeight - 30));
            left += width + kGap;
        };
        auto* number = new QLabel(QString::number(r + 1), this);
        number->setAlignment(Qt::AlignCenter);
        place(number, kNumberWidth);

        auto label = [&](const char* base, std::string_view tip, int width) {
            auto* l = new PanelLabel(QString(), this);
            // Names repeat per row index (modsrc_0 … modsrc_5) and are the same in all four
            // blocks.
            l->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(r));
            l->setBevel(PanelLabel::Bevel::Sunken);
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (!tip.empty()) l->setToolTip(qs(tip));
            // Hover events plus this block's event filter let eventFilter put help text into the
            // window's status line.
            l->setAttribute(Qt::WA_Hover);
            l->installEventFilter(this);
            place(l, width);
            return l;
        };
        modsrc_[r] = label("modsrc", kSourceTip, kSourceWidth);
        connect(modsrc_[r], &PanelLabel::clicked, this, [this, r] { sourceClicked(r); });
        moddes_[r] = label("moddes", kDestinationTip, kDestinationWidth);
        connect(moddes_[r], &PanelLabel::clicked, this, [this, r] { destinationClicked(r); });

        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("modlev_%1").arg(r));
        // Every row takes its range from route 0's level field in the keyboard sound table.
        bar->setRange(kLevelMin, kLevelMax);
        bar->setPageStep(5);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        place(bar, kLevelWidth);
        connect(bar, &QScrollBar::valueChanged, this, [this, r](int v) { levelChanged(r, v); });
        // Pressing and releasing the slider wraps a drag in beginStep and endStep of the Program
        // history, so the level sends made while dragging fall in one step.
        connect(bar, &QScrollBar::sliderPressed, this, [this] {
            if (session_.History) session_.History->beginStep(HistoryBuffer::Program);
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            if (session_.History) session_.History->endStep(HistoryBuffer::Program);
        });
        modlev_[r] = bar;

        modlp_[r] = label("modlp", {}, kValueWidth);
        modlp_[r]->setAlignment(Qt::AlignCenter);
        connect(modlp_[r], &PanelLabel::clicked, this, [this, r] {
            if (session_.refreshing()) return;
            QScrollBar* b = modlev_[r];
            // setValue fires valueChanged, so levelChanged updates the number and sends the new
            // level.
            b->setValue(CycleSlider(b->value(), b->minimum(), b->maximum()));
        });

        auto* gate = new QCheckBox(qs(GateCaption(r)), this);
        gate->setObjectName(QStringLiteral("modgat_%1").arg(r));
        gate->setFocusPolicy(Qt::NoFocus);
        gate->setAttribute(Qt::WA_Hover);
        gate->installEventFilter(this);
        place(gate, kGateWidth);
        // `clicked` comes from the user only, never from a fill.
        connect(gate, &QCheckBox::clicked, this, [this, r](bool on) { gateToggled(r, on); });
        modgat_[r] = gate;
    }
}

// Field 0 of the sound's parameters is its type; any nonzero value counts as a drum set here,
// which greys the labels, disables the block and adds the title suffix.
bool ModulationBlock::drumSound() const { return session_.Program.SoundParams[index_][0] != 0; }

void ModulationBlock::colourLabels()
{
    const QColor text = drumSound() ? kGrey : kCyan;
    for (int r = 0; r < kRows; ++r) {
        modsrc_[r]->setColours(text, kDisplayBack);
        moddes_[r]->setColours(text, kDisplayBack);
        modlp_[r]->setColours(text, kDisplayBack);
    }
}

// Reloads all six rows from sound index_. The guard makes the valueChanged fired by each bar's
// setValue update only the number and send nothing. setChecked does not emit clicked, so the gates
// stay silent as well.
void ModulationBlock::Modul_Change()
{
    const RefreshGuard guard(session_);
    const auto& p = session_.Program.SoundParams[index_];
    const ControllerNumbers controllers = ControllersFrom(session_.Globals);
    colourLabels();
    for (int r = 0; r < kRows; ++r) {
        modsrc_[r]->setText(qs(SourceCaption(p[SourceField(r)], controllers)));
        moddes_[r]->setText(qs(DestinationCaption(p[DestinationField(r)])));
        modlev_[r]->setValue(p[LevelField(r)]);
        // The number is set directly as well, because valueChanged fires only when the bar's value
        // actually changes.
        modlp_[r]->setText(QString::number(p[LevelField(r)]));
        modgat_[r]->setChecked(p[GateField(r)] != 0);
    }
    // Enabling is recomputed on every fill because the sound's type may have changed.
    updateEnabled();
    update();
}

void ModulationBlock::updateEnabled()
{
    // A block is disabled while Compare is on or while its sound is a drum set.
    const bool locked = session_.Compare && session_.Compare->isOn();
    setEnabled(!drumSound() && !locked);
}

// Uses the matrix's current row, which sourceClicked stored before opening the menu.
void ModulationBlock::SC_Change(const QString& caption) { modsrc_[matrix_.Mod_cur()]->setText(caption); }

void ModulationBlock::DS_Change(const QString& caption) { moddes_[matrix_.Mod_cur()]->setText(caption); }

// Makes this block's sound current and records the row, then turns that row green and the others
// cyan. It opens the shared menu just below the label, at the label's bottom-left corner in screen
// coordinates.
void ModulationBlock::sourceClicked(int row)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = index_;
    matrix_.setMod_cur(row);
    for (int r = 0; r < kRows; ++r) modsrc_[r]->setColours(r == row ? kGreen : kCyan, kDisplayBack);
    matrix_.popupSources(index_, modsrc_[row]->mapToGlobal(QPoint(0, modsrc_[row]->height())));
}

void ModulationBlock::destinationClicked(int row)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = index_;
    matrix_.setMod_cur(row);
    for (int r = 0; r < kRows; ++r) moddes_[r]->setColours(r == row ? kGreen : kCyan, kDisplayBack);
    matrix_.popupDestinations(index_, moddes_[row]->mapToGlobal(QPoint(0, moddes_[row]->height())));
}

// The number follows the bar even during a fill; only the send is skipped.
void ModulationBlock::levelChanged(int row, int value)
{
    modlp_[row]->setText(QString::number(value));
    if (session_.refreshing()) return;
    session_.CurrentSound = index_;
    // The send names only the field and value, so the block's sound is made current first.
    senders_.SetSoundParam(LevelField(row), value);
}

void ModulationBlock::gateToggled(int row, bool on)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = index_;
    // The Step object lives until the end of the function, so it covers the one gate send.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program);
    senders_.SetSoundParam(GateField(row), on ? 1 : 0);
}

// Each of the six rows is checked. The source help depends on the value stored for that row, and a
// value with no help entry clears the status line. Destination labels and bars set no help. Events
// always continue to the base filter.
bool ModulationBlock::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove) {
        for (int r = 0; r < kRows; ++r) {
            if (watched == modsrc_[r]) {
                const int v = session_.Program.SoundParams[index_][SourceField(r)];
                matrix_.setStatus(qs(SourceHelp(v)));
            } else if (watched == modlp_[r]) {
                matrix_.setStatus(qs(kLevelHelp));
            } else if (watched == modgat_[r]) {
                matrix_.setStatus(qs(kGateHelp));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ModulationBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBlockBack);
    p.setPen(QColor(20, 20, 24));
    // The half-pixel inset places the 1-pixel border inside the widget's edge.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(drumSound() ? kGrey : kCaptionText);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QString title = QStringLiteral("Sound %1").arg(index_ + 1) + (drumSound() ? QStringLiteral("  (Drum Set)") : QString());
    p.drawText(QRect(twips::toPx(kGap), 0, width(), twips::toPx(kBlockTitle + kGap)), Qt::AlignLeft | Qt::AlignVCenter,
               title);
}

// ---- ModulationWindow ----

ModulationWindow::ModulationWindow(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), senders_(senders)
{
    // The window is the form smodul; blocks, menus and the status line are its children.
    setObjectName(QStringLiteral("smodul"));
    setWindowTitle(qs(kTitle));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    pal.setColor(QPalette::WindowText, kCaptionText);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
    setPalette(pal);

    // Load: ask for the globals when the controller numbers are not known yet.
    if (session_.Globals[kFirstControllerEntry] == 0 && session_.Link)
        session_.Link->RequestDump(static_cast<int>(RequestKind::Global), 0);

    // Both menus are built once, and action index v carries value v; sourceChosen and
    // updateControllerCaptions rely on this. Source actions start blank because their captions
    // include controller numbers, which updateControllerCaptions adds.
    mnuSour = new QMenu(QStringLiteral("mnuSour"), this);
    mnuSour->setObjectName(QStringLiteral("mnuSour"));
    for (int v = 0; v < kSourceCount; ++v) {
        QAction* a = mnuSour->addAction(QString());
        connect(a, &QAction::triggered, this, [this, v] { sourceChosen(v); });
    }
    mnuDEST = new QMenu(QStringLiteral("mnuDEST"), this);
    mnuDEST->setObjectName(QStringLiteral("mnuDEST"));
    for (int v = 0; v < kDestinationCount; ++v) {
        QAction* a = mnuDEST->addAction(qs(DestinationCaption(v)));
        connect(a, &QAction::triggered, this, [this, v] { destinationChosen(v); });
    }
    updateControllerCaptions();

    // The header: its three captions stand over the columns they name.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    // 120 + 240 + 2 × 60 = 480 twips, which is where each block's source column starts. The column
    // offsets 0, 2160 and 4320 therefore sit over the source, destination and level columns.
    const int headerLeft = kMargin + kNumberWidth + 2 * kGap;
    header->setGeometry(twips::rect(headerLeft, kMargin, kBlockWidth - headerLeft, kHeaderHeight));
    const std::array<std::pair<const char*, int>, 3> columns = {
        {{"Source", 0}, {"Destination", kSourceWidth + kGap}, {"Level", kSourceWidth + kDestinationWidth + 2 * kGap}}};
    for (const auto& [text, offset] : columns) {
        auto* l = new QLabel(QString::fromLatin1(text), header);
        l->setGeometry(twips::rect(offset, 0, 1500, kHeaderHeight));
    }

    const int blocksTop = kMargin + kHeaderHeight;
    for (int k = 0; k < 4; ++k) {
        auto* b = new ModulationBlock(*this, session_, senders_, this);
        b->setObjectName(QStringLiteral("UserControl1_%1").arg(k));
        b->setIndexNo(k);
        // Block k's top is 405 + 2130·k twips.
        b->move(twips::point(kMargin, blocksTop + k * (kBlockHeight + kGap)));
        blocks_[k] = b;
    }
    // 405 + 4 × 2130 + 60 = 8985 twips; the fixed window size comes to 9060 by 9270 twips.
    const int statsTop = blocksTop + 4 * (kBlockHeight + kGap) + kGap;
    stats_ = new QLabel(this);
    stats_->setObjectName(QStringLiteral("Stats"));
    stats_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stats_->setGeometry(twips::rect(0, statsTop, kBlockWidth + 2 * kMargin, kStatsHeight));
    setFixedSize(twips::size(kBlockWidth + 2 * kMargin, statsTop + kStatsHeight));

    // New globals can change the controller numbers, so the menu captions are rebuilt and the
    // shown labels refilled.
    connect(&session_, &Session::globalsChanged, this, [this] {
        updateControllerCaptions();
        Modul_Change();
    });
    connect(&session_, &Session::programParamStored, this, &ModulationWindow::followStoredField);
    connect(&session_, &Session::programDecoded, this, &ModulationWindow::Modul_Change);
    connect(&session_, &Session::closeSoundSubEditors, this, &QWidget::hide);
    // Compare mode only changes enabling, so it refreshes enabling without a full refill.
    if (session_.Compare) connect(session_.Compare, &CompareMode::changed, this, &ModulationWindow::updateEnabled);
    InstallPlayerKeys(this, session_);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);

    // The first fill; activation refills again each time the window is activated.
    Modul_Change();
}

ModulationWindow::~ModulationWindow() = default;

QString ModulationWindow::status() const { return stats_->text(); }
void ModulationWindow::setStatus(const QString& text) { stats_->setText(text); }

void ModulationWindow::open()
{
    BringToFront(this);
    activate();
}

bool ModulationWindow::event(QEvent* e)
{
    // Each activation of a visible window reloads the captions and values from the session.
    if (e->type() == QEvent::WindowActivate && isVisible()) activate();
    return QWidget::event(e);
}

void ModulationWindow::activate()
{
    updateControllerCaptions();
    // Captions are updated before the refill so the labels pick up the current controller numbers.
    session_.ActiveSubEditor = kSubEditor;
    Modul_Change();
}

// Reassigns each block's sound index in order before refilling it; the outer guard covers all four
// blocks.
void ModulationWindow::Modul_Change()
{
    // Filling sends nothing: the module already holds every value shown.
    const RefreshGuard guard(session_);
    for (int k = 0; k < 4; ++k) {
        blocks_[k]->setIndexNo(k);
        blocks_[k]->Modul_Change();
    }
}

void ModulationWindow::updateControllerCaptions()
{
    const ControllerNumbers controllers = ControllersFrom(session_.Globals);
    const QList<QAction*> items = mnuSour->actions();
    // Assumes the source menu still holds exactly kSourceCount actions in value order.
    for (int v = 0; v < kSourceCount; ++v) items[v]->setText(qs(SourceCaption(v, controllers)));
}

void ModulationWindow::popupSources(int sound, const QPoint& globalPos)
{
    // The sound is kept for sourceChosen and destinationChosen; the row comes from Mod_cur, which
    // the block set.
    menuSound_ = sound;
    mnuSour->popup(globalPos);
}

void ModulationWindow::popupDestinations(int sound, const QPoint& globalPos)
{
    menuSound_ = sound;
    mnuDEST->popup(globalPos);
}

void ModulationWindow::sourceChosen(int value)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = menuSound_;
    {
        // The braces close the history step right after the send, before the caption and status
        // update.
        const EditHistory::Step step(session_.History, HistoryBuffer::Program);
        senders_.SetSoundParam(SourceField(modCur_), value);
    }
    // The caption comes from the menu action, so it already carries any controller number.
    blocks_[menuSound_]->SC_Change(mnuSour->actions().at(value)->text());
    setStatus(qs(SourceHelp(value)));
}

void ModulationWindow::destinationChosen(int value)
{
    if (session_.refreshing()) return;
    session_.CurrentSound = menuSound_;
    {
        const EditHistory::Step step(session_.History, HistoryBuffer::Program);
        senders_.SetSoundParam(DestinationField(modCur_), value);
    }
    blocks_[menuSound_]->DS_Change(qs(DestinationCaption(value)));
}

// Sound indexes outside 0..3 are ignored. Field 0 (the type) is included because it changes drum
// colouring and enabling, and the modulation fields kFirstField..kLastField are the values the
// block shows.
void ModulationWindow::followStoredField(int sound, int field)
{
    if (sound < 0 || sound > 3) return;
    if (field == 0 || (field >= kFirstField && field <= kLastField)) {
        const RefreshGuard guard(session_);
        blocks_[sound]->Modul_Change();
    }
}

void ModulationWindow::updateEnabled()
{
    for (ModulationBlock* b : blocks_) b->updateEnabled();
}

// Escape hides the window. Other keys are not passed to the base class, so they go no further.
void ModulationWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
}

void ModulationWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Every key release is accepted here.
    e->accept();
}

}  // namespace tonesmith
