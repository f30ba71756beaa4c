/*
 * Lets the user pick the wave group and voice of the shown keyboard sound from two wrapping lists,
 * or from a name search over every group, and also holds the four sound enable lights, Restore and
 * Done. Filling from the session (fill, showGroup, showSearch, followStoredField) runs under a
 * RefreshGuard, so the lists' currentRowChanged handlers see session_.refreshing() and send
 * nothing. Only a pick by the user sends through senders_, and each multi-send pick is wrapped in
 * one EditHistory::Step. activate() snapshots all four sounds' group and voice for restore(), and
 * Compare mode disables every control.
 */
#include "program_editor/wave_select_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include "codec/wave_names.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "perform/player_keys.h"
#include "program_editor/sub_editor_sound.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/light.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// Indices into a sound's SoundParams row. The enable field is sent through SetSoundEnable, never
// SetSoundParam.
constexpr int kGroupField = 1;
constexpr int kVoiceField = 2;
constexpr int kEnableField = 120;

// Layout, twips. The search field sits above the group list; the rest follows the window's size.
constexpr int kMargin = 45;
constexpr int kFindHeight = 315;
// 45 + 315 + 45 = 405 twips: the group list starts below the search field.
constexpr int kGroupTop = kMargin + kFindHeight + kMargin;
constexpr int kRowHeight = 210;
constexpr int kGroupRows = 6;
// 6 × 210 + 120 = 1380 twips: six rows plus room for the frame and the horizontal scroll bar.
constexpr int kGroupHeight = kGroupRows * kRowHeight + 120;
constexpr int kGroupColumns = 8;
constexpr int kVoiceColumns = 5;
// Search results read "voice (group)": wider columns.
constexpr int kSearchColumns = 2;
// Height of the bottom panel holding Restore, Done and the lights, pinned to the window's bottom
// edge.
constexpr int kBottomHeight = 600;
constexpr int kButtonWidth = 1125;
constexpr int kButtonHeight = 375;
constexpr int kDefaultWidth = 7800;
constexpr int kDefaultHeight = 5400;
// Below the group list: the voice list, then the bottom panel.
constexpr int kBelowGroups = 850 + kGroupTop - kMargin;

// The window's background colour, set through its palette.
const QColor kWindowBack(64, 68, 80);

// Each search result item carries its group and voice in these roles. The "no wave found" line
// carries neither, and voiceChosen checks for that.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kVoiceRole = Qt::UserRole + 1;

// The items flow top to bottom and wrap into columns, which scroll sideways one item at a time.
// NoFocus keeps key presses with the window for the player keys. The highlight swaps text and
// background, so the current row shows inverted.
void styleList(QListWidget* list, const QColor& text, const char* name)
{
    list->setObjectName(QString::fromLatin1(name));
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Highlight, text);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    list->setPalette(pal);
    QFont f = list->font();
    f.setPixelSize(11);
    list->setFont(f);
}

// Worked example: an 800 px list with a 1 px frame and 5 columns gives (800 − 2 − 2) / 5 = 159 px
// per cell. The max(1, …) keeps the grid size valid while the list is unsized or narrower than its
// column count.
void setColumns(QListWidget* list, int columns)
{
    // From the list's own width: its viewport follows only once the list is shown.
    const int width = std::max(1, (list->width() - 2 * list->frameWidth() - 2) / columns);
    list->setGridSize(QSize(width, twips::toPx(kRowHeight)));
}

} // namespace

// The order matters here: layOut() runs before fill() because setColumns reads the lists' widths.
WaveSelectWindow::WaveSelectWindow(Session& session, Senders& senders, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), senders_(senders)
{
    setObjectName(QStringLiteral("sndsel"));
    setWindowTitle(QStringLiteral("Wave Select"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    setPalette(pal);

    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("WaveFind"));
    find_->setPlaceholderText(QStringLiteral("Find a wave by name (Ctrl+F)"));
    find_->setToolTip(QStringLiteral("Type part of a wave name to list the waves of every group that hold it"));
    find_->setClearButtonEnabled(true);
    // Only a click or Ctrl+F puts the keys here; otherwise they play the module.
    find_->setFocusPolicy(Qt::ClickFocus);
    // textChanged also fires when the code clears the field (groupChosen, restore, Escape). Those
    // clears inside a RefreshGuard are ignored by searchEdited.
    connect(find_, &QLineEdit::textChanged, this, &WaveSelectWindow::searchEdited);

    groups_ = new QListWidget(this);
    styleList(groups_, QColor(255, 255, 0), "SGList");
    // Row number equals group number, which groupChosen relies on when it sends the row as the
    // group.
    for (int g = 0; g < kKeyboardGroupCount; ++g)
        groups_->addItem(QString::fromStdString(KeyboardGroupName(g)));
    // Eight columns of six: all groups in view at once.
    groups_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    groups_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-click asks the session's optional soundMenu callback to open at the global position of
    // the click.
    connect(groups_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (session_.SubEditors.soundMenu) session_.SubEditors.soundMenu(groups_->viewport()->mapToGlobal(p));
    });
    connect(groups_, &QListWidget::currentRowChanged, this, &WaveSelectWindow::groupChosen);
    // The right button only opens the menu: it must not choose (and send) the group under it.
    groups_->viewport()->installEventFilter(this);

    voices_ = new QListWidget(this);
    styleList(voices_, QColor(0, 255, 255), "SVlist");
    // When no search is active, a voice row number is the voice number sent as kVoiceField.
    connect(voices_, &QListWidget::currentRowChanged, this, &WaveSelectWindow::voiceChosen);

    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("bottomPanel"));
    // There is one light per sound, in sound order. A click toggles that sound's enable field.
    for (int k = 0; k < 4; ++k) {
        auto* light = new widgets::Light(widgets::Light::Colour::Red, bottom_);
        light->setObjectName(QStringLiteral("sndenb_%1").arg(k));
        light->setToolTip(QStringLiteral("Sound %1 Enable ON/OFF").arg(k + 1));
        connect(light, &widgets::Light::clicked, this, [this, k] { toggleEnable(k); });
        enables_[static_cast<std::size_t>(k)] = light;
    }
    restore_ = new QPushButton(QStringLiteral("Restore"), bottom_);
    restore_->setObjectName(QStringLiteral("SSCommand2"));
    restore_->setFocusPolicy(Qt::NoFocus);
    restore_->setToolTip(QStringLiteral("Restore the wave the window showed when it was opened"));
    connect(restore_, &QPushButton::clicked, this, &WaveSelectWindow::restore);
    done_ = new QPushButton(QStringLiteral("Done"), bottom_);
    done_->setObjectName(QStringLiteral("SSCommand1"));
    done_->setFocusPolicy(Qt::NoFocus);
    connect(done_, &QPushButton::clicked, this, &QWidget::hide);

    // A hidden label that refresh() flips through FlipRefreshMark on every call.
    refreshLabel_ = new QLabel(QStringLiteral("a"), this);
    refreshLabel_->setObjectName(QStringLiteral("label"));
    refreshLabel_->hide();

    // Ctrl+F selects the existing text so that typing replaces the previous search.
    auto* findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findKey, &QShortcut::activated, this, [this] {
        find_->setFocus(Qt::ShortcutFocusReason);
        find_->selectAll();
    });

    // The minimum height is kMinHeightTwips + 360 + 630, which leaves the voice list room for
    // three rows.
    setMinimumSize(twips::size(kMinWidthTwips, kMinHeightTwips + kBelowGroups - 850 + kRowHeight * 3));
    resize(twips::size(kDefaultWidth, kDefaultHeight));

    // Stored parameters are followed field by field. A decoded program refills the window only
    // while it is shown.
    connect(&session_, &Session::programParamStored, this, &WaveSelectWindow::followStoredField);
    connect(&session_, &Session::programDecoded, this, [this] {
        if (isVisible()) refresh();
    });
    connect(&session_, &Session::closeSoundSubEditors, this, &QWidget::hide);
    // Compare mode may be absent. When it is present, its changes lock or unlock the controls.
    if (session_.Compare) connect(session_.Compare, &CompareMode::changed, this, &WaveSelectWindow::updateEnabled);
    InstallEditShortcuts(this, session_, HistoryBuffer::Program);
    InstallPlayerKeys(this, session_);

    sound_ = session_.CurrentSound;
    layOut();
    fill();
}

// The text of the single unselectable line that showSearch adds when nothing matches.
QString WaveSelectWindow::NoWaveFoundText(const QString& text)
{
    return QStringLiteral("No wave name holds \"%1\"").arg(text);
}

// A search is active exactly while the find field holds text. fill() and layOut() branch on this.
bool WaveSelectWindow::searching() const
{
    return !find_->text().isEmpty();
}

// A drum sound hides the window and returns before it is raised or activated.
void WaveSelectWindow::open()
{
    if (HideForDrumSound(*this, session_, session_.CurrentSound)) return;
    BringToFront(this);
    activate();
}

// The snapshot is retaken each time the visible window becomes active, not only when open() runs.
bool WaveSelectWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible()) activate();
    return QWidget::event(e);
}

// Swallowing right-button presses, releases and double-clicks on the group viewport stops
// QListWidget from changing, and thereby sending, the current group. The custom context menu
// request still reaches the lambda.
bool WaveSelectWindow::eventFilter(QObject* watched, QEvent* e)
{
    const auto t = e->type();
    if (watched == groups_->viewport() &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
        return true;
    return QWidget::eventFilter(watched, e);
}

// When SubEditorSound gives no sound, nothing changes, not even the snapshot. Otherwise all four
// sounds are snapshotted and their lights are set, not just the shown sound.
void WaveSelectWindow::activate()
{
    const std::optional<int> s = SubEditorSound(*this, session_);
    if (!s) return;
    session_.ActiveSubEditor = sub_editor::WaveSelect;
    sound_ = *s;
    fill();
    for (std::size_t k = 0; k < 4; ++k) {
        snapshot_[k] = {session_.Program.SoundParams[k][kGroupField], session_.Program.SoundParams[k][kVoiceField]};
        enables_[k]->setOn(session_.Program.SoundParams[k][kEnableField] != 0);
    }
}

// The mark flips even when no sound is available, before the early return.
void WaveSelectWindow::refresh()
{
    FlipRefreshMark(*refreshLabel_);
    const std::optional<int> s = SubEditorSound(*this, session_);
    if (!s) return;
    sound_ = *s;
    fill();
}

// The guard covers everything below, so rebuilding the lists sends nothing. A search in progress
// survives the refill.
void WaveSelectWindow::fill()
{
    const RefreshGuard guard(session_);
    setWindowTitle(QStringLiteral("WAVE SELECT (Sound %1)").arg(sound_ + 1));
    const auto& p = session_.Program.SoundParams[static_cast<std::size_t>(sound_)];
    if (searching())
        showSearch(find_->text());
    else
        showGroup(p[kGroupField]);
    for (std::size_t k = 0; k < 4; ++k)
        enables_[k]->setOn(session_.Program.SoundParams[k][kEnableField] != 0);
    updateEnabled();
}

// Under the refresh guard: the group selected, its voices listed and the sound's voice selected.
void WaveSelectWindow::showGroup(int group)
{
    const auto& p = session_.Program.SoundParams[static_cast<std::size_t>(sound_)];
    // A group out of range clears the selection instead of pointing at a wrong row.
    groups_->setCurrentRow(group >= 0 && group < kKeyboardGroupCount ? group : -1);
    voices_->clear();
    for (const std::string& name : KeyboardVoiceNames(group))
        voices_->addItem(QString::fromStdString(name));
    setColumns(voices_, kVoiceColumns);
    // A voice is selected only when the listed group is the sound's own group. A voice past the
    // list's end selects nothing.
    if (p[kGroupField] == group) voices_->setCurrentRow(p[kVoiceField] < voices_->count() ? p[kVoiceField] : -1);
}

// Under the refresh guard: the matches listed, the sound's own wave selected when it is one.
void WaveSelectWindow::showSearch(const QString& text)
{
    const auto& p = session_.Program.SoundParams[static_cast<std::size_t>(sound_)];
    // The group list keeps pointing at the sound's own group while the voice list shows matches.
    groups_->setCurrentRow(p[kGroupField] >= 0 && p[kGroupField] < kKeyboardGroupCount ? p[kGroupField] : -1);
    voices_->clear();
    int current = -1;
    const std::vector<WaveMatch> found = FindWaves(text.toStdString());
    if (found.empty()) {
        // Said in the list itself, where the waves would be; the line cannot be chosen.
        auto* none = new QListWidgetItem(NoWaveFoundText(text), voices_);
        none->setFlags(Qt::NoItemFlags);
    }
    for (const WaveMatch& m : found) {
        auto* item = new QListWidgetItem(QString::fromStdString(WaveMatchText(m)), voices_);
        item->setData(kGroupRole, m.group);
        item->setData(kVoiceRole, m.voice);
        // Records the row of the sound's current wave. If it appeared twice, the last match would
        // be selected.
        if (m.group == p[kGroupField] && m.voice == p[kVoiceField]) current = voices_->count() - 1;
    }
    setColumns(voices_, kSearchColumns);
    // -1 leaves no row selected when the sound's wave is not among the matches.
    voices_->setCurrentRow(current);
}

// Row −1 comes from a cleared list, not from the user, and sends nothing. The shown sound is made
// current before anything is sent.
void WaveSelectWindow::groupChosen(int row)
{
    if (session_.refreshing() || row < 0) return;
    session_.CurrentSound = sound_;
    {
        const RefreshGuard guard(session_);
        // A group chosen by hand ends a search: the list shows that group's voices again.
        find_->clear();
        voices_->clear();
        for (const std::string& name : KeyboardVoiceNames(row))
            voices_->addItem(QString::fromStdString(name));
        setColumns(voices_, kVoiceColumns);
    }
    // The group send and the possible voice clamp below form one undo step.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program);
    senders_.SetVoiceGroup(row);
    // The module holds a voice within its group: one past the new group's last voice becomes
    // its last, and the editor says so too rather than show a wave the module does not play.
    const int highest = KeyboardHighestVoice(row);
    if (session_.Program.SoundParams[static_cast<std::size_t>(sound_)][kVoiceField] > highest)
        senders_.SetSoundParam(kVoiceField, highest);
}

// The same guards as groupChosen apply. In a search the row indexes matches, not voices.
void WaveSelectWindow::voiceChosen(int row)
{
    if (session_.refreshing() || row < 0) return;
    session_.CurrentSound = sound_;
    QListWidgetItem* item = voices_->item(row);
    if (searching() && item) {
        // The "no wave found" line has no group data, so picking it sends nothing.
        if (!item->data(kGroupRole).isValid()) return;
        const int group = item->data(kGroupRole).toInt();
        const int voice = item->data(kVoiceRole).toInt();
        {
            // Group and voice go in one undo step so that the wave changes as a unit.
            const EditHistory::Step step(session_.History, HistoryBuffer::Program);
            senders_.SetVoiceGroup(group);
            senders_.SetSoundParam(kVoiceField, voice);
        }
        // The group list then follows the pick quietly, without sending a group of its own.
        const RefreshGuard guard(session_);
        groups_->setCurrentRow(group);
        return;
    }
    // Outside a search, the voice is sent alone and the group is unchanged.
    senders_.SetSoundParam(kVoiceField, row);
}

// Clearing the text returns the voice list to the sound's stored group.
void WaveSelectWindow::searchEdited(const QString& text)
{
    if (session_.refreshing()) return;
    const RefreshGuard guard(session_);
    if (text.isEmpty())
        showGroup(session_.Program.SoundParams[static_cast<std::size_t>(sound_)][kGroupField]);
    else
        showSearch(text);
}

// restore() uses the snapshot of the shown sound taken at the last activation.
void WaveSelectWindow::restore()
{
    if (session_.refreshing()) return;
    session_.CurrentSound = sound_;
    const Wave& w = snapshot_[static_cast<std::size_t>(sound_)];
    {
        // The lists first, quietly: choosing the group here would send a voice of its own.
        const RefreshGuard guard(session_);
        find_->clear();
        groups_->setCurrentRow(w.group >= 0 && w.group < kKeyboardGroupCount ? w.group : -1);
        voices_->clear();
        for (const std::string& name : KeyboardVoiceNames(w.group))
            voices_->addItem(QString::fromStdString(name));
        setColumns(voices_, kVoiceColumns);
        voices_->setCurrentRow(w.voice < voices_->count() ? w.voice : -1);
    }
    // The group and the remembered voice, nothing between, undone together.
    const EditHistory::Step step(session_.History, HistoryBuffer::Program, QStringLiteral("Restore Wave"));
    senders_.SetVoiceGroup(w.group);
    senders_.SetSoundParam(kVoiceField, w.voice);
}

// The new value is the inverse of the stored one, sent for the current channel.
void WaveSelectWindow::toggleEnable(int sound)
{
    if (session_.refreshing()) return;
    const int value = session_.Program.SoundParams[static_cast<std::size_t>(sound)][kEnableField] == 0 ? 1 : 0;
    senders_.SetSoundEnable(session_.CurrentChannel, sound, value);
    // The light reads the stored field back instead of assuming the send changed it.
    enables_[static_cast<std::size_t>(sound)]->setOn(
        session_.Program.SoundParams[static_cast<std::size_t>(sound)][kEnableField] != 0);
}

// Enable changes update the light for any sound, even while hidden. Every other field matters only
// for the shown sound while visible.
void WaveSelectWindow::followStoredField(int sound, int field)
{
    if (sound < 0 || sound > 3) return;
    if (field == kEnableField) {
        enables_[static_cast<std::size_t>(sound)]->setOn(
            session_.Program.SoundParams[static_cast<std::size_t>(sound)][kEnableField] != 0);
        return;
    }
    if (!isVisible() || sound != sound_) return;
    // Field 0 may make the sound a drum sound, which hides this window.
    if (field == 0) {
        HideForDrumSound(*this, session_, sound);
        return;
    }
    if (field != kGroupField && field != kVoiceField) return;
    const RefreshGuard guard(session_);
    const auto& p = session_.Program.SoundParams[static_cast<std::size_t>(sound_)];
    if (searching()) {
        // Finds the match row holding the sound's stored group and voice. The last such row wins,
        // and −1 clears the selection.
        int row = -1;
        for (int i = 0; i < voices_->count(); ++i)
            if (voices_->item(i)->data(kGroupRole).toInt() == p[kGroupField]
                && voices_->item(i)->data(kVoiceRole).toInt() == p[kVoiceField])
                row = i;
        voices_->setCurrentRow(row);
        return;
    }
    // A voice stored alone keeps the list (a group chosen here shows no voice until one is picked);
    // a group stored from elsewhere (undo) shows that group with the sound's voice.
    if (field == kGroupField && groups_->currentRow() != p[kGroupField])
        showGroup(p[kGroupField]);
    else if (field == kVoiceField && groups_->currentRow() == p[kGroupField])
        voices_->setCurrentRow(p[kVoiceField] < voices_->count() ? p[kVoiceField] : -1);
}

// Compare mode locks every editing control. Done stays enabled.
void WaveSelectWindow::updateEnabled()
{
    const bool locked = session_.Compare && session_.Compare->isOn();
    for (QWidget* w : std::initializer_list<QWidget*> {find_, groups_, voices_, restore_})
        w->setEnabled(!locked);
    for (widgets::Light* l : enables_)
        l->setEnabled(!locked);
}

// Positions are computed in twips from the current pixel size, with listWidth leaving a 45-twip
// margin each side. Worked example at the default 7800 × 5400: the voices start at 1830 and get
// 5400 − 1380 − 1210 = 2810 twips, never less than one row. Restore sits at x 3075 and Done at
// 5355. The lights sit at 6615, 6885, 7155 and 7425.
void WaveSelectWindow::layOut()
{
    const int w = width() * twips::kPerPixel;
    const int h = height() * twips::kPerPixel;
    const int listWidth = w - 90;
    find_->setGeometry(twips::rect(kMargin, kMargin, listWidth, kFindHeight));
    groups_->setGeometry(twips::rect(kMargin, kGroupTop, listWidth, kGroupHeight));
    const int voiceTop = kGroupTop + kGroupHeight + kMargin;
    voices_->setGeometry(
        twips::rect(kMargin, voiceTop, listWidth, std::max(kRowHeight, h - kGroupHeight - kBelowGroups)));
    bottom_->setGeometry(twips::rect(0, h - kBottomHeight, w, kBottomHeight));
    const int buttonTop = (kBottomHeight - kButtonHeight) / 2;
    restore_->setGeometry(twips::rect(w - 4725, buttonTop, kButtonWidth, kButtonHeight));
    done_->setGeometry(twips::rect(w - 2445, buttonTop, kButtonWidth, kButtonHeight));
    const int lightSize = widgets::Light::kSizeTwips;
    for (int k = 0; k < 4; ++k)
        enables_[static_cast<std::size_t>(k)]->setGeometry(
            twips::rect(w - 1185 + k * 270, (kBottomHeight - lightSize) / 2, lightSize, lightSize));
    setColumns(groups_, kGroupColumns);
    // Columns are recomputed after every geometry change because setColumns divides the list's
    // current width.
    setColumns(voices_, searching() ? kSearchColumns : kVoiceColumns);
}

void WaveSelectWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

// Escape while searching clears the search, and the window takes focus back so keys reach the
// player again. Only Escape with no search hides the window.
void WaveSelectWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape first ends a search, then hides the window.
        if (searching()) {
            find_->clear();
            find_->clearFocus();
            setFocus(Qt::OtherFocusReason);
        } else {
            hide();
        }
        return;
    }
    // The player's filter has taken its keys (never the search field's); the rest produce no typing.
    e->accept();
}

// Releases are accepted as well, so they do not reach the parent widget.
void WaveSelectWindow::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
}

} // namespace tonesmith
