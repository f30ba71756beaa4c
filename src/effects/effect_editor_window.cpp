/*
 * Builds and drives the effect editor window: a configuration list, a Refresh button, up to four
 * send tabs, the pitch, delay, reverb and equaliser panels and two modulation routings, all placed
 * in twips. Construction makes every widget once. fill() then reads the session under a
 * RefreshGuard and sets, shows or hides them, and it runs again whenever EffectEditing emits shown
 * or fieldStored. User input flows the other way: each handler returns early while the session is
 * refreshing, then passes the value to EffectEditing. Menus reach outside through Hooks and
 * openers, and the show, activation and close events are tied to session_.EffectEditorOpen.
 */
#include "effects/effect_editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>

#include "codec/effects_layout.h"
#include "effects/effect_editing.h"
#include "midi/midi_link.h"
#include "perform/player_keys.h"
#include "program_editor/sound_widgets.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

using widgets::PanelLabel;

namespace {

const QColor kWindowBack(34, 38, 46);
const QColor kPanelBack(52, 57, 68);
const QColor kTitleText(255, 214, 120);
const QColor kCaptionText(222, 226, 234);
const QColor kValueText(10, 40, 16);
const QColor kValueBack(176, 226, 170);
const QColor kTabBack(84, 90, 104);
const QColor kTabPressed(255, 200, 40);

// All geometry below is in twips and becomes pixels through twips::rect, twips::point and
// twips::size.
constexpr int kMargin = 120;
// Three panels with the 120 margin and two 110 gaps need 120 + 3 x 3990 + 2 x 110 = 12310 twips,
// which fits inside kWidthTwips (12430).
constexpr int kPanelWidth = 3990;
constexpr int kRowPitch = 300;
constexpr int kRowHeight = 255;
constexpr int kCaptionWidth = 1380;
// Inside a panel the slider starts at 1470 and the value label at 3150. The label ends at 3150 +
// 780 = 3930, which leaves 60 before the 3990 panel edge.
constexpr int kSliderLeft = 1470;
constexpr int kValueLeft = 3150;
constexpr int kValueWidth = 780;
constexpr int kListHeight = 300;
// The panels' tops: pitch, delay and reverb; the equaliser under the pitch; the modulation under both.
constexpr int kPanelsTop = 540;
// The equaliser starts 90 below the pitch frame's bottom. A panel with a type list has a frame
// height of 645 + rows x 300 + 60, the same formula buildPanel uses.
constexpr int kEqualizerTop = kPanelsTop + 645 + BlockPanel(EffectBlock::Pitch).rows * kRowPitch + 60 + 90;
// The equaliser has no type list, so its frame height uses 315 instead of 645. The modulation
// block starts 90 below it.
constexpr int kModulationTop = kEqualizerTop + 315 + BlockPanel(EffectBlock::Equalizer).rows * kRowPitch + 60 + 90;

// Uses the view's explicit length, so the text does not need to be null-terminated.
QString Latin(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QComboBox* MakeList(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Keys belong to the player, so no list takes the focus.
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxVisibleItems(14);
    return box;
}

// Labels are created without text. Callers or fill() set the text later.
PanelLabel* MakeLabel(QWidget* parent, const QString& name, const QColor& fg, const QColor& bg,
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new PanelLabel(QString(), parent);
    l->setObjectName(name);
    l->setColours(fg, bg);
    l->setAlignment(align);
    return l;
}

// A panel's widget names: "<prefix><slot>v" the slider, "<prefix><part>_<slot>" the rest; the first
// `listRows` rows have a list ("Inco<slot>") instead of a slider.
std::function<QString(int, const char*)> RowNames(const char* prefix, int listRows = 0)
{
    // Example with RowNames("rev", 2): slots 1 and 2 get lists "Inco1" and "Inco2". Slot 3 gets no
    // list name, so buildPanel gives it a slider "rev3v", caption "revp_3" and value label
    // "revl_3". With listRows 0, no slot has a list.
    return [prefix, listRows](int s, const char* part) {
        const QString p = QString::fromLatin1(part);
        if (p == QLatin1String("list")) return s <= listRows ? QStringLiteral("Inco%1").arg(s) : QString();
        if (p == QLatin1String("v")) return QStringLiteral("%1%2v").arg(QLatin1String(prefix)).arg(s);
        return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix), p).arg(s);
    };
}

// Clears the list before adding, so refilling it never duplicates entries. Callers set the current
// index afterwards.
void FillList(QComboBox* box, std::span<const std::string_view> items)
{
    box->clear();
    for (std::string_view item : items)
        box->addItem(Latin(item));
}

} // namespace

EffectEditorWindow::EffectEditorWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("fxf"));
    setWindowTitle(QStringLiteral("Effect Settings"));
    // The window is the parent, so Qt deletes the EffectEditing object along with the window. It
    // must exist before fill() runs at the end of the constructor.
    editing_ = new EffectEditing(session_, this);
    buildControls();
    buildMenus();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    // Only the width is set here. The client area takes its size from the central widget's fixed
    // size set in buildControls.
    setFixedWidth(twips::toPx(kWidthTwips));

    connect(editing_, &EffectEditing::shown, this, &EffectEditorWindow::fill);
    // Any field restored by undo or redo refills the whole window, not only that field's row. The
    // field number is ignored.
    connect(editing_, &EffectEditing::fieldStored, this, [this](int) { fill(); });
    connect(editing_, &EffectEditing::note, this, &EffectEditorWindow::setStatus);
    // A re-read of the session's effects is decoded by Effect_ChangeN, which emits shown and so
    // reaches fill().
    connect(&session_, &Session::effectsReread, this, [this] { editing_->Effect_ChangeN(); });

    InstallEditShortcuts(this, session_, HistoryBuffer::Effects);
    InstallPlayerKeys(this, session_);
    // Walks the central widget, so it must follow buildControls.
    MarkGestureSteps(centralWidget(), session_, HistoryBuffer::Effects);
    // First fill. With no configuration shown (a negative EffectConfigurationShown) the modulation
    // block hides, and each panel for which editing_->panel returns nothing hides as well.
    fill();
}

EffectEditorWindow::~EffectEditorWindow() = default;

void EffectEditorWindow::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
}

void EffectEditorWindow::setOpener(Opener which, std::function<void()> open)
{
    // The entry's enabled state follows at once. Registering an empty function disables the entry
    // again.
    openers_[static_cast<std::size_t>(which)] = std::move(open);
    updateMenus();
}

// ---- building -------------------------------------------------------------------------------

void EffectEditorWindow::buildMenus()
{
    auto entry = [this](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    saveAction_ = entry(file, "mnuSaveFx", "&Save Single FX to Disk");
    connect(saveAction_, &QAction::triggered, this, [this] {
        if (hooks_.saveEffect) hooks_.saveEffect();
    });
    connect(entry(file, "mnuLoadFx", "&Load Single FX from Disk"), &QAction::triggered, this,
        &EffectEditorWindow::loadSingleEffect);
    file->addSeparator();
    // close() goes through closeEvent. While EffectEditorOpen is set, that only hides the window.
    connect(entry(file, "mnuExit", "&Exit            Esc"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    connect(entry(edit, "mnuCopyFx", "&Copy FX"), &QAction::triggered, this, [this] {
        if (hooks_.copyEffect) hooks_.copyEffect();
    });
    pasteAction_ = entry(edit, "mnuPasteFx", "&Paste FX");
    connect(pasteAction_, &QAction::triggered, this, [this] {
        if (hooks_.pasteEffect) hooks_.pasteEffect();
    });
    connect(entry(edit, "mnuInitFx", "&Initialize FX"), &QAction::triggered, this, [this] {
        editing_->initialize();
        setStatus(QStringLiteral(" Effects initialized"));
    });
    edit->addSeparator();
    // Opener entries are stored at the index of their Opener value. The loop below connects all
    // three.
    openerActions_[static_cast<std::size_t>(Opener::CopyFrom)] = entry(edit, "mnuCopyFrom", "Copy From...");

    QMenu* midi = menuBar()->addMenu(QStringLiteral("&Midi"));
    midi->setObjectName(QStringLiteral("mnuMidi"));
    connect(entry(midi, "mnuRefresh", "&Refresh"), &QAction::triggered, this, [this] { editing_->refresh(); });
    openerActions_[static_cast<std::size_t>(Opener::Write)] = entry(midi, "mnuWrite", "&Write");

    QAction* library = menuBar()->addAction(QStringLiteral("FX Library"));
    library->setObjectName(QStringLiteral("mnuFxLibrary"));
    openerActions_[static_cast<std::size_t>(Opener::Library)] = library;

    // The opener is looked up when the entry is triggered, so an opener registered later works
    // without reconnecting.
    for (std::size_t i = 0; i < openerActions_.size(); ++i)
        connect(openerActions_[i], &QAction::triggered, this, [this, i] {
            if (openers_[i]) openers_[i]();
        });
    // Save depends on the dump's length, which sends no signal here, so the File and Edit menus
    // recheck their entries each time they open.
    connect(file, &QMenu::aboutToShow, this, &EffectEditorWindow::updateMenus);
    connect(edit, &QMenu::aboutToShow, this, &EffectEditorWindow::updateMenus);
    connect(&session_, &Session::effectClipboardChanged, this, &EffectEditorWindow::updateMenus);
    updateMenus();
}

// Builds one panel: a frame, a bold title, an optional type list, and one row per slot in
// BlockPanel(block).rows. The names callback decides per slot whether the row is a list (a
// non-empty "list" name) or a slider with a value label. The rows go in slot order, so p.rows[slot
// - 1] is slot's row. Nothing is connected or filled here.
EffectEditorWindow::Panel EffectEditorWindow::buildPanel(EffectBlock block, const char* typeList, int left, int top,
    int width, const std::function<QString(int, const char*)>& names)
{
    const QString name = QString::fromLatin1(BlockPanel(block).name);
    const int rowCount = BlockPanel(block).rows;
    Panel p;
    const bool hasList = typeList != nullptr;
    // Rows start lower when a type list sits above them. The list occupies y 300 to 600.
    const int firstRow = hasList ? 645 : 315;
    p.frame = new QWidget(centralWidget());
    p.frame->setObjectName(name);
    p.frame->setAutoFillBackground(true);
    QPalette pal = p.frame->palette();
    pal.setColor(QPalette::Window, kPanelBack);
    p.frame->setPalette(pal);
    // Frame height is firstRow + rows x 300 + 60. kEqualizerTop and kModulationTop repeat this
    // formula.
    p.frame->setGeometry(twips::rect(left, top, width, firstRow + rowCount * kRowPitch + 60));
    p.title = MakeLabel(p.frame, name + QStringLiteral("Title"), kTitleText, kPanelBack);
    p.title->setText(QLatin1Char(' ') + name);
    QFont bold = p.title->font();
    bold.setBold(true);
    p.title->setFont(bold);
    p.title->setGeometry(twips::rect(30, 15, width - 60, kRowHeight));
    if (hasList) {
        p.types = MakeList(p.frame, QString::fromLatin1(typeList));
        p.types->setGeometry(twips::rect(60, 300, width - 120, kListHeight));
    }
    for (int slot = 1; slot <= rowCount; ++slot) {
        Row row;
        // Example: in a panel with a type list, slot 2's row starts at 645 + 300 = 945.
        const int y = firstRow + (slot - 1) * kRowPitch;
        row.caption = MakeLabel(p.frame, names(slot, "p"), kCaptionText, kPanelBack);
        row.caption->setGeometry(twips::rect(60, y, kCaptionWidth, kRowHeight));
        const QString listName = names(slot, "list");
        if (!listName.isEmpty()) {
            row.list = MakeList(p.frame, listName);
            // A list row sits 15 above the caption's line and is 15 shorter than the type list. It
            // stretches to 60 short of the frame's right edge.
            row.list->setGeometry(twips::rect(kSliderLeft, y - 15, width - kSliderLeft - 60, kListHeight - 15));
        } else {
            // The 0..127 range is only where the slider starts. fillRow sets each row's own range.
            row.slider = new SoundTrack(sound_controls::Kind::EnvelopeTime, 0, 127, p.frame);
            row.slider->setObjectName(names(slot, "v"));
            row.slider->move(twips::point(kSliderLeft, y + 8));
            row.value = MakeLabel(p.frame, names(slot, "l"), kValueText, kValueBack, Qt::AlignCenter);
            row.value->setBevel(PanelLabel::Bevel::Sunken);
            row.value->setGeometry(twips::rect(kValueLeft, y, kValueWidth, kRowHeight));
        }
        p.rows.push_back(row);
    }
    return p;
}

void EffectEditorWindow::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("fxfClient"));
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, kWindowBack);
    central->setPalette(pal);
    setCentralWidget(central);
    central->setFixedSize(twips::size(kWidthTwips, kHeightTwips));

    buildHead(central);
    buildPanels();
    buildModulation(central);
}

// The configuration list, "Refresh" and the send tabs.
void EffectEditorWindow::buildHead(QWidget* central)
{
    // List index equals the configuration number, because fill() sets the current index straight
    // from EffectConfigurationShown.
    Conf = MakeList(central, QStringLiteral("Conf"));
    for (std::string_view n : kEffectsConfigurationNames)
        Conf->addItem(Latin(n));
    Conf->setGeometry(twips::rect(kMargin, 90, 2700, 330));
    // activated fires only on a user choice. The refreshing check also keeps a choice made during
    // a refresh from being sent.
    connect(Conf, &QComboBox::activated, this, [this](int index) {
        if (session_.refreshing()) return;
        editing_->chooseConfiguration(index);
    });

    Command1
        = MakeLabel(central, QStringLiteral("Command1"), QColor(10, 10, 10), QColor(200, 204, 214), Qt::AlignCenter);
    Command1->setText(QStringLiteral("Refresh"));
    Command1->setBevel(PanelLabel::Bevel::Raised);
    Command1->setPressable(true);
    Command1->setGeometry(twips::rect(2940, 90, 1000, 330));
    connect(Command1, &PanelLabel::clicked, this, [this] { editing_->refresh(); });

    // The four tabs are made once. fill() places, captions, colours and hides or shows them for
    // the configuration.
    for (int t = 0; t < 4; ++t) {
        auto* tab
            = MakeLabel(central, QStringLiteral("BusCom_%1").arg(t), QColor(240, 240, 240), kTabBack, Qt::AlignCenter);
        tab->setPressable(true);
        tab->setBevel(PanelLabel::Bevel::Raised);
        connect(tab, &PanelLabel::clicked, this, [this, t] {
            // A tab click does nothing while no configuration is shown.
            if (session_.EffectConfigurationShown >= 0) editing_->showTab(t);
        });
        BusCom[static_cast<std::size_t>(t)] = tab;
    }
}

// Pitch, delay and reverb side by side, the equaliser under the pitch; then their rows' handlers.
void EffectEditorWindow::buildPanels()
{
    // Example: middle = 120 + 3990 + 110 = 4220 and right = 4220 + 3990 + 110 = 8320.
    const int middle = kMargin + kPanelWidth + 110;
    const int right = middle + kPanelWidth + 110;
    panelOf(EffectBlock::Pitch)
        = buildPanel(EffectBlock::Pitch, "Pit1", kMargin, kPanelsTop, kPanelWidth, RowNames("pit"));
    panelOf(EffectBlock::Delay)
        = buildPanel(EffectBlock::Delay, "Del1", middle, kPanelsTop, kPanelWidth, RowNames("del"));
    panelOf(EffectBlock::Reverb)
        = buildPanel(EffectBlock::Reverb, "Rev1", right, kPanelsTop, kPanelWidth, RowNames("rev", 2));
    panelOf(EffectBlock::Equalizer) = buildPanel(
        EffectBlock::Equalizer, nullptr, kMargin, kEqualizerTop, kPanelWidth, [](int s, const char* part) {
            const QString p = QString::fromLatin1(part);
            if (p == QLatin1String("list")) return QString();
            if (p == QLatin1String("v")) return QStringLiteral("fxeq%1v").arg(s);
            if (p == QLatin1String("l")) return QStringLiteral("fxeql_%1").arg(s - 1);
            return QStringLiteral("fxeqp_%1").arg(s);
        });
    for (Panel& p : panels_) {
        for (Row& row : p.rows) {
            // Row addresses are taken only after all four panels are in panels_ with their row
            // vectors complete. Adding rows after this point would move them and invalidate the
            // captured pointers.
            Row* r = &row;
            if (row.slider) {
                connect(row.slider, &SoundTrack::dragged, this, [this, r](int v) { rowEdited(*r, v); });
                row.value->setPressable(false);
                connect(row.value, &PanelLabel::clicked, this, [this, r] {
                    if (!r->shows) return;
                    // Clicking a value label steps the row's value with CycleSlider, within the
                    // row's own minimum and maximum. A click on a slot that shows no row is
                    // ignored.
                    rowEdited(*r, CycleSlider(editing_->rowValue(*r->shows), r->shows->minimum, r->shows->maximum));
                });
            } else {
                // For a list row, the chosen index is the value.
                connect(row.list, &QComboBox::activated, this, [this, r](int i) { rowEdited(*r, i); });
            }
        }
    }
    for (EffectBlock b : {EffectBlock::Pitch, EffectBlock::Delay, EffectBlock::Reverb}) {
        connect(panelOf(b).types, &QComboBox::activated, this, [this, b](int i) {
            // A type choice is ignored during a refresh or while the panel is hidden, so no
            // configuration without this panel can change its type.
            if (session_.refreshing() || !panelOf(b).frame->isVisible()) return;
            editing_->chooseType(b, i);
        });
    }
}

// The modulation routings, shared by every send.
// Under the pitch and equaliser column and the delay column: one line per routing.
void EffectEditorWindow::buildModulation(QWidget* central)
{
    // 2 x 3990 + 110 = 8090, spanning from the pitch column's left edge (120) to the delay panel's
    // right edge (8210).
    const int modWidth = 2 * kPanelWidth + 110;
    Modulat = new QWidget(central);
    Modulat->setObjectName(QStringLiteral("Modulat"));
    Modulat->setAutoFillBackground(true);
    QPalette mp = Modulat->palette();
    mp.setColor(QPalette::Window, kPanelBack);
    Modulat->setPalette(mp);
    // Height 300 + 2 x 345 + 60 = 1050: the title strip, two routing lines, and the bottom margin.
    Modulat->setGeometry(twips::rect(kMargin, kModulationTop, modWidth, 300 + 2 * 345 + 60));
    auto* modTitle = MakeLabel(Modulat, QStringLiteral("ModulatTitle"), kTitleText, kPanelBack);
    modTitle->setText(QStringLiteral(" Modulation"));
    QFont bold = modTitle->font();
    bold.setBold(true);
    modTitle->setFont(bold);
    modTitle->setGeometry(twips::rect(30, 15, modWidth - 60, kRowHeight));
    for (int m = 0; m < 2; ++m)
        buildModulationRow(m);
}

// One routing: source, destination and level.
void EffectEditorWindow::buildModulationRow(int m)
{
    // Routing 0 starts at y 300 and routing 1 at 645.
    const int y = 300 + m * 345;
    const auto i = static_cast<std::size_t>(m);
    auto word = [&](const QString& text, int x, int w, int yy) {
        // The label's name includes its x position, so the three words of one routing get distinct
        // names, for example "ModWord_0_60".
        auto* l = MakeLabel(Modulat, QStringLiteral("ModWord_%1_%2").arg(m).arg(x), kCaptionText, kPanelBack);
        l->setText(text);
        l->setGeometry(twips::rect(x, yy, w, kRowHeight));
    };
    word(QStringLiteral("OSrc %1").arg(m + 1), 60, 700, y + 15);
    MSor[i] = MakeList(Modulat, QStringLiteral("MSor%1").arg(m + 1));
    MSor[i]->setGeometry(twips::rect(780, y, 1680, kListHeight));
    word(QStringLiteral("Dst %1").arg(m + 1), 2530, 540, y + 15);
    MDes[i] = MakeList(Modulat, QStringLiteral("MDes%1").arg(m + 1));
    MDes[i]->setGeometry(twips::rect(3080, y, 1740, kListHeight));
    word(QStringLiteral("Lev"), 4890, 420, y + 15);
    Mlev[i]
        = new SoundTrack(sound_controls::Kind::EnvelopeTime, kModulationLevelMinimum, kModulationLevelMaximum, Modulat);
    Mlev[i]->setObjectName(QStringLiteral("Mlev%1").arg(m + 1));
    Mlev[i]->move(twips::point(5320, y + 23));
    FXml[i] = MakeLabel(Modulat, QStringLiteral("FXml%1").arg(m + 1), kValueText, kValueBack, Qt::AlignCenter);
    FXml[i]->setBevel(PanelLabel::Bevel::Sunken);
    FXml[i]->setGeometry(twips::rect(7020, y + 15, kValueWidth, kRowHeight));
    // Sources are filled once. Destinations depend on the configuration, so fill() refills them
    // each time.
    FillList(MSor[i], kModulationSources);

    // The field numbers are copied into the handlers, so each routing edits its own three fields.
    const ModulationRow fields = kModulationRows[i];
    connect(MSor[i], &QComboBox::activated, this, [this, fields](int v) {
        if (!session_.refreshing()) editing_->EditEffectField(fields.sourceField, v);
    });
    connect(MDes[i], &QComboBox::activated, this, [this, fields](int v) {
        if (!session_.refreshing()) editing_->EditEffectField(fields.destinationField, v);
    });
    auto setLevel = [this, i, fields](int v) {
        // Returns without editing when the level equals the stored one, so a drag that does not
        // change the value never reaches EditEffectField.
        if (session_.refreshing() || v == session_.Effects[static_cast<std::size_t>(fields.levelField)]) return;
        editing_->EditEffectField(fields.levelField, v);
        // On a real change the slider and number are set here directly.
        Mlev[i]->setValue(v);
        FXml[i]->setText(QString::number(v));
    };
    connect(Mlev[i], &SoundTrack::dragged, this, setLevel);
    connect(FXml[i], &PanelLabel::clicked, this, [this, i, fields, setLevel] {
        // Cycles from the value stored in the session, not from the slider's position.
        setLevel(CycleSlider(session_.Effects[static_cast<std::size_t>(fields.levelField)], kModulationLevelMinimum,
            kModulationLevelMaximum));
    });
}

// ---- filling --------------------------------------------------------------------------------

void EffectEditorWindow::fill()
{
    // While the guard is alive, session_.refreshing() is what every handler checks. That is why
    // the setValue and setCurrentIndex calls below never send.
    RefreshGuard guard(session_);
    const int configuration = session_.EffectConfigurationShown;
    // A configuration of -1 leaves the list with no selection.
    Conf->setCurrentIndex(configuration);

    const std::vector<EffectTab> tabs = EffectTabs(configuration);
    // Tabs start at 4080, right of Refresh, which ends at 2940 + 1000 = 3940. Example: a normal
    // tab 0 and a wide tab 1 are placed at 4080 (width 1120) and 5230 (width 2270), each drawn 30
    // narrower than its step.
    int x = 4080;
    for (int t = 0; t < 4; ++t) {
        PanelLabel* tab = BusCom[static_cast<std::size_t>(t)];
        const auto it = std::find_if(tabs.begin(), tabs.end(), [t](const EffectTab& e) { return e.tab == t; });
        // A tab the configuration does not list is hidden and takes no room. x advances only for
        // shown tabs.
        if (it == tabs.end()) {
            tab->hide();
            continue;
        }
        const int w = it->wide ? 2300 : 1150;
        tab->setGeometry(twips::rect(x, 90, w - 30, 330));
        x += w;
        tab->setText(QString::fromStdString(it->caption));
        // Only the current send tab is drawn sunken and highlighted.
        const bool on = t == session_.CurrentSendTab;
        tab->setBevel(on ? PanelLabel::Bevel::Sunken : PanelLabel::Bevel::Raised);
        tab->setColours(on ? QColor(20, 20, 20) : QColor(240, 240, 240), on ? kTabPressed : kTabBack);
        tab->show();
    }

    for (EffectBlock b : {EffectBlock::Pitch, EffectBlock::Delay, EffectBlock::Reverb, EffectBlock::Equalizer})
        fillPanel(b);

    Modulat->setVisible(configuration >= 0);
    // With no configuration shown, the hidden routing widgets keep their last values.
    if (configuration < 0) return;
    for (std::size_t m = 0; m < 2; ++m) {
        const ModulationRow f = kModulationRows[m];
        const auto at
            = [this](int field) { return static_cast<int>(session_.Effects[static_cast<std::size_t>(field)]); };
        const int source = at(f.sourceField);
        // A stored index outside the list shows entry 0 rather than no selection.
        MSor[m]->setCurrentIndex(source >= 0 && source < MSor[m]->count() ? source : 0);
        // Refilled on every fill because the destinations depend on the configuration. FillList
        // clears the list, so the index is set again just after.
        FillList(MDes[m], ModulationDestinations(configuration));
        const int destination = at(f.destinationField);
        MDes[m]->setCurrentIndex(destination >= 0 && destination < MDes[m]->count() ? destination : 0);
        Mlev[m]->setValue(at(f.levelField));
        FXml[m]->setText(QString::number(at(f.levelField)));
    }
}

// Clears every row first, so slots the new row list does not use stay hidden with an empty shows.
// Clicks and edits on them are ignored. The panel itself hides when editing_->panel has nothing
// for the shown configuration and tab.
void EffectEditorWindow::fillPanel(EffectBlock b)
{
    Panel& p = panelOf(b);
    for (Row& row : p.rows) {
        row.shows.reset();
        row.caption->hide();
        if (row.slider) row.slider->hide();
        if (row.value) row.value->hide();
        if (row.list) row.list->hide();
    }
    const std::optional<EffectPanel> panel = editing_->panel(b);
    if (!panel) {
        p.frame->hide();
        return;
    }
    p.title->setText(QLatin1Char(' ') + QString::fromStdString(panel->caption));
    // The type drives both the list's selection and which rows are asked for. A fixed list reads
    // as 0.
    const int type = editing_->panelType(b);
    if (p.types) {
        FillList(p.types, panel->types);
        p.types->setCurrentIndex(type >= 0 && type < p.types->count() ? type : 0);
    }
    std::vector<EffectRow> rows;
    switch (b) {
    case EffectBlock::Pitch:
        rows = editing_->Pitch_List(type);
        break;
    case EffectBlock::Delay:
        rows = editing_->Delay_List(type);
        break;
    case EffectBlock::Reverb:
        rows = editing_->Reverb_List(type);
        break;
    case EffectBlock::Equalizer:
        // The equaliser has no type, so its rows come straight from EffectRows for the shown
        // configuration and tab, with type 0.
        rows = EffectRows(session_.EffectConfigurationShown, session_.CurrentSendTab, EffectBlock::Equalizer, 0);
        break;
    }
    for (const EffectRow& r : rows) {
        // EffectRow::row is a 1-based slot. A slot outside this panel's rows is skipped.
        if (r.row < 1 || r.row > static_cast<int>(p.rows.size())) continue;
        Row& row = p.rows[static_cast<std::size_t>(r.row - 1)];
        row.shows = r;
        fillRow(row);
    }
    p.frame->show();
}

// Expects row.shows to be set. A list row shows its value as an index, with 0 when out of range. A
// slider row gets the row's range and value, and its label gets EffectDisplayText for that value.
void EffectEditorWindow::fillRow(Row& row)
{
    const EffectRow& r = *row.shows;
    const int v = editing_->rowValue(r);
    row.caption->setText(QString::fromStdString(r.caption));
    row.caption->show();
    if (row.list) {
        FillList(row.list, r.list);
        row.list->setCurrentIndex(v >= 0 && v < row.list->count() ? v : 0);
        row.list->show();
        return;
    }
    if (!row.slider) return;
    row.slider->setRange(r.minimum, r.maximum);
    row.slider->setValue(v);
    row.value->setText(QString::fromStdString(EffectDisplayText(r.display, v)));
    row.slider->show();
    row.value->show();
}

void EffectEditorWindow::rowEdited(Row& row, int value)
{
    if (session_.refreshing() || !row.shows) return;
    const EffectRow r = *row.shows;
    value = std::clamp(value, r.minimum, r.maximum);
    if (!row.list && value == editing_->rowValue(r)) return;
    editing_->editRow(r, value);
    if (row.slider) {
        row.slider->setValue(value);
        row.value->setText(QString::fromStdString(EffectDisplayText(r.display, value)));
    }
}

// ---- menus ----------------------------------------------------------------------------------

void EffectEditorWindow::updateMenus()
{
    // Save is enabled only when the dump has exactly kEffectsDumpLength bytes and a save hook is
    // registered. Paste is enabled only when the effect clipboard holds something.
    if (saveAction_) saveAction_->setEnabled(session_.EffectsDump.size() == kEffectsDumpLength && hooks_.saveEffect);
    if (pasteAction_) pasteAction_->setEnabled(!session_.EffectClipboard.empty());
    for (std::size_t i = 0; i < openerActions_.size(); ++i)
        if (openerActions_[i]) openerActions_[i]->setEnabled(static_cast<bool>(openers_[i]));
}

// Sysex delivery is off while the dialog is open. holdActivation_ keeps active_ set, so activate()
// returns early when the window is re-activated after the dialog. A cancelled dialog changes
// nothing. A chosen path is remembered as the next start path even if loading it fails, and the
// status line reports either the reason or "shown, not sent".
void EffectEditorWindow::loadSingleEffect()
{
    const QString title = QStringLiteral("Load Single Effect");
    const QString filter = QString::fromLatin1(kLoadFilter);
    MidiLink* link = session_.Link;
    // Nothing arrives while the dialog is open.
    if (link) link->SetSysexDelivery(false);
    // Coming back from the dialog is no activation: a refresh would replace the file just shown.
    holdActivation_ = true;
    const QString path = hooks_.chooseFile ? hooks_.chooseFile(title, filter, lastEffectFile_)
                                           : QFileDialog::getOpenFileName(this, title, lastEffectFile_, filter);
    holdActivation_ = false;
    if (link) link->SetSysexDelivery(true);
    if (path.isEmpty()) return;
    lastEffectFile_ = path;
    QString why;
    if (!editing_->loadFile(path, &why)) {
        setStatus(QStringLiteral(" %1 - not loaded: %2").arg(QFileInfo(path).fileName(), why));
        return;
    }
    setStatus(QStringLiteral(" %1 shown, not sent").arg(QFileInfo(path).fileName()));
}

void EffectEditorWindow::setStatus(const QString& text)
{
    StatusBar1->showMessage(text);
}

// ---- life cycle -----------------------------------------------------------------------------

QString EffectEditorWindow::caption() const
{
    // Both mix modes have fixed captions. Program mode appends the main window's program name and
    // "  FX", with an empty name when no hook is set.
    switch (session_.WorkMode) {
    case WorkMode::MixProgramEdit:
        return QStringLiteral("Effect Editor - Mix Mode Program Edit");
    case WorkMode::Mix:
        return QStringLiteral("Effect Editor - Mix Mode");
    case WorkMode::Program:
        break;
    }
    const QString name = hooks_.programName ? hooks_.programName() : QString();
    return QStringLiteral("Effect Editor - ") + name + QStringLiteral("  FX");
}

void EffectEditorWindow::open()
{
    BringToFront(this);
}

// Runs once per activation: while active_ is set it returns at once. Otherwise it marks the editor
// open, sets the caption and menus, and refreshes, which asks the device for the edit effects
// again.
void EffectEditorWindow::activate()
{
    if (active_) return;
    active_ = true;
    session_.EffectEditorOpen = 1;
    setWindowTitle(caption());
    updateMenus();
    editing_->refresh();
}

void EffectEditorWindow::changeEvent(QEvent* e)
{
    // Gaining activation runs activate(). Losing it clears active_, except while the file dialog
    // holds it, so the next activation refreshes again.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            activate();
        else if (!holdActivation_)
            active_ = false;
    }
    QMainWindow::changeEvent(e);
}

void EffectEditorWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    activate();
}

void EffectEditorWindow::hideEvent(QHideEvent* e)
{
    // Clearing active_ makes the next show refresh.
    active_ = false;
    QMainWindow::hideEvent(e);
}

void EffectEditorWindow::closeEvent(QCloseEvent* e)
{
    // While EffectEditorOpen is set, closing only hides the window and ignores the event, so the
    // window and its state survive. The close is accepted only when the flag is clear.
    if (session_.EffectEditorOpen) {
        hide();
        e->ignore();
        return;
    }
    e->accept();
}

void EffectEditorWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through close(), so it hides the window the same way the Exit entry does.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void EffectEditorWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Accepting the release keeps it from passing on to the parent, matching the press handler.
    e->accept();
}

} // namespace tonesmith
