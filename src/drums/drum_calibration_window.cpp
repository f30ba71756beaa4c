/*
 * Shows one column per drum pad for the session's DrumKit table (number, channel, name, velocity,
 * meter, note and note name), with pop-up lists for choosing a note or a channel. Note-ons
 * forwarded by the session reach Calib only while the window is visible and InputListener is -2 or
 * below; listen sets it to -2 while the window is active and restores it afterwards. Calib moves
 * the meter of each pad mapped to the played note and, with Learn on, gives the note to the
 * highlighted pad and moves on. Edits go straight into session_.DrumKit. Closing writes the table
 * to DrumKitPath and hides the window; the File menu loads and saves ".dms" tables through a
 * dialog, during which SysEx delivery and listening are paused.
 */
#include "drums/drum_calibration_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

#include "drums/drum_cells.h"
#include "drums/drum_keys.h"
#include "midi/held_note.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "transfer/transfer_windows.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {
namespace {

using widgets::PanelLabel;

constexpr int kPads = kDrumPadCount;
// Each pad column is 540 twips wide, starting 120 twips from the left edge.
constexpr int kColumnTwips = 540;
constexpr int kLeftTwips = 120;
constexpr int kMeterTop = 1200;
constexpr int kMeterHeight = 1800;
// A note chosen from the list sounds for 300 ms.
constexpr int kNoteOffMs = 300;
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kBlue(0, 0, 0xFF);
const QColor kHighlight(0xFF, 0xFF, 0x80);

QString NoteText(int note)
{
    // Out-of-range notes are clamped into 0..127 before naming.
    return QString::fromStdString(drum_grid::NoteChoiceName(std::clamp(note, 0, 127)));
}
QString ChannelText(int channel)
{
    // Channels are shown 1-based: 0 reads "Ch 1".
    return QStringLiteral("Ch %1").arg(channel + 1);
}
const QString kFilter = QStringLiteral("Drum Keys Setup(*.dms)");

} // namespace

// ---- DrumCalibrationWindow ----

DrumCalibrationWindow::DrumCalibrationWindow(Session& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("DrmCal"));
    setWindowTitle(QStringLiteral("Drum Calibration"));
    setCentralWidget(new QWidget(this));
    // The filter resets the meters on a click into the background.
    centralWidget()->installEventFilter(this);
    // A click anywhere outside a text box ends its editing, so the digit keys play pads again.
    centralWidget()->setFocusPolicy(Qt::ClickFocus);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* load = file->addAction(QStringLiteral("&Load Drum Keys Setuo"));
    load->setObjectName(QStringLiteral("mnuLoad"));
    QAction* save = file->addAction(QStringLiteral("&Save Drum Keys As..."));
    save->setObjectName(QStringLiteral("mnuSave"));
    connect(load, &QAction::triggered, this, &DrumCalibrationWindow::loadFromDialog);
    connect(save, &QAction::triggered, this, &DrumCalibrationWindow::saveFromDialog);
    dmEditor_ = menuBar()->addAction(QStringLiteral("DM EDITOR"));
    dmEditor_->setObjectName(QStringLiteral("mnuDMEditor"));
    connect(dmEditor_, &QAction::triggered, this, [this] {
        // The DM editor opens only when the session provides that callback; updateEnabled greys
        // the action otherwise.
        if (session_.SubEditors.dmEditor) session_.SubEditors.dmEditor();
    });

    for (int p = 0; p < kPads; ++p)
        buildColumn(p);

    QWidget* area = centralWidget();
    lastNote_ = new QLabel(area);
    lastNote_->setObjectName(QStringLiteral("Panel_0"));
    lastNote_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lastNote_->setGeometry(twips::rect(kLeftTwips, 3720, 4800, 300));
    noteUnderMouse_ = new QLabel(area);
    noteUnderMouse_->setObjectName(QStringLiteral("Panel_1"));
    noteUnderMouse_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    noteUnderMouse_->setGeometry(twips::rect(4980, 3720, 1500, 300));
    learn_ = new QCheckBox(QStringLiteral("Learn"), area);
    learn_->setObjectName(QStringLiteral("LearnPads"));
    learn_->setToolTip(QStringLiteral("Hit the highlighted pad: it takes the note, and the next pad is highlighted"));
    learn_->setGeometry(twips::rect(6600, 3720, 1500, 300));
    connect(learn_, &QCheckBox::toggled, this, [this](bool on) {
        // Switching on keeps an existing highlight, or starts at pad 0; switching off clears the
        // highlight.
        if (on && highlighted_ < 0) highlightPad(0);
        if (!on) highlightPad(-1);
    });

    channelList_ = new QListWidget(area);
    channelList_->setObjectName(QStringLiteral("ChannelList"));
    channelList_->setToolTip(QStringLiteral("Transmitting channel"));
    for (int c = 0; c < 16; ++c)
        channelList_->addItem(ChannelText(c));
    // Rows 0..15 set one pad's channel; rows 16..31 ("All=n") set every pad, as chooseChannel
    // works out.
    for (int c = 0; c < 16; ++c)
        channelList_->addItem(QStringLiteral("All=%1").arg(c + 1));
    channelList_->hide();
    channelList_->installEventFilter(this);
    connect(channelList_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { chooseChannel(listPad_, channelList_->row(item)); });
    noteList_ = new QListWidget(area);
    noteList_->setObjectName(QStringLiteral("NoteChooser"));
    // 128 rows, so a row index is the note number itself.
    for (int n = 0; n < 128; ++n)
        noteList_->addItem(NoteText(n));
    noteList_->hide();
    noteList_->installEventFilter(this);
    connect(noteList_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { chooseNote(listPad_, noteList_->row(item)); });

    noteOff_.setObjectName(QStringLiteral("NoteOffTimer"));
    noteOff_.setSingleShot(true);
    noteOff_.setInterval(kNoteOffMs);
    connect(&noteOff_, &QTimer::timeout, this, &DrumCalibrationWindow::finishNote);

    // Replaceable callbacks; by default messages and file dialogs use this window as parent.
    showMessage = [this](const QString& text) { ShowMessage(text, this); };
    chooseFile = [this](const FileDialogRequest& request) { return RunFileDialog(this, request); };

    connect(&session_, &Session::noteForwarded, this, [this](int status, int data1, int data2) {
        // Only note-ons are hits: releases, pedal controllers and pressure light nothing.
        if (!isVisible() || session_.InputListener > -2 || (status & 0xF0) != 0x90) return;
        Calib(data1, data2);
    });
    connect(&session_, &Session::drumKitChanged, this, [this] {
        if (isVisible()) fill();
    });

    // Width is two margins plus all columns, 120*2 + kPads*540 twips; height adds the menu bar to
    // 4140 twips.
    setFixedSize(
        twips::toPx(kLeftTwips * 2 + kPads * kColumnTwips), twips::toPx(4140) + menuBar()->sizeHint().height());
    InstallPlayerKeys(this, session_);
    updateEnabled();
    fill();
}

DrumCalibrationWindow::~DrumCalibrationWindow()
{
    // Sends any pending note-off and gives the input listener back.
    finishNote();
    listen(false);
}

void DrumCalibrationWindow::buildColumn(int p)
{
    QWidget* area = centralWidget();
    Column& c = columns_[static_cast<std::size_t>(p)];
    // Column p starts at 120 + p*540 twips (pad 2 at 1200). The width of 510 leaves a 30-twip gap.
    const int x = kLeftTwips + p * kColumnTwips;
    const int w = kColumnTwips - 30;
    auto panel = [area](const QString& name, const QRect& r) {
        auto* l = new PanelLabel(QString(), area);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setBevel(PanelLabel::Bevel::Sunken);
        l->setColours(Qt::black, kSilver);
        return l;
    };
    c.number = panel(QStringLiteral("PadNo_%1").arg(p), twips::rect(x, 60, w, 255));
    c.number->setText(QString::number(p + 1));
    c.number->setBevel(PanelLabel::Bevel::Raised);
    // The first nine pads are blue and name their digit key (1..9) in the tooltip.
    if (p < 9) {
        c.number->setColours(kBlue, kSilver);
        c.number->setToolTip(QStringLiteral("Computer Key <%1>").arg(p + 1));
    }
    connect(c.number, &PanelLabel::clicked, this, [this, p] { highlightPad(p); });
    c.channel = panel(QStringLiteral("ChLbl_%1").arg(p), twips::rect(x, 345, w, 255));
    c.channel->setPressable(true);
    connect(c.channel, &PanelLabel::clicked, this, [this, p] { openChannelList(p); });
    c.name = new QLineEdit(area);
    c.name->setObjectName(QStringLiteral("DrumName_%1").arg(p));
    c.name->setToolTip(QStringLiteral("Name of Drum Sound"));
    c.name->setGeometry(twips::rect(x, 630, w, 300));
    // Eight characters fit the narrow column in a smaller face.
    QFont small = c.name->font();
    // 2.5 points smaller, but never below 6.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2.5));
    c.name->setFont(small);
    c.name->setTextMargins(0, 0, 0, 0);
    // Only a click starts editing a name: the window opens with the keys on the player.
    c.name->setFocusPolicy(Qt::ClickFocus);
    connect(c.name, &QLineEdit::returnPressed, this, &DrumCalibrationWindow::endEditing);
    // Each keystroke writes the name into the table, without CR or LF, so it is one line of the
    // saved table.
    connect(c.name, &QLineEdit::textEdited, this, [this, p](const QString& text) {
        QString clean = text;
        clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        session_.DrumKit.names[static_cast<std::size_t>(p)] = clean.toStdString();
    });
    c.velocity = panel(QStringLiteral("Vel_%1").arg(p), twips::rect(x, 960, w, 225));
    c.velocity->setToolTip(QStringLiteral("Note Velocity Value"));
    c.meter = new VelocityMeter(area);
    c.meter->setObjectName(QStringLiteral("Meter_%1").arg(p));
    c.meter->setGeometry(twips::rect(x + 120, kMeterTop + 15, w - 240, kMeterHeight));
    connect(c.meter, &VelocityMeter::clicked, this, &DrumCalibrationWindow::resetMeters);
    c.note = new QLineEdit(area);
    c.note->setObjectName(QStringLiteral("NoteNo_%1").arg(p));
    c.note->setToolTip(QStringLiteral("Note Number"));
    // Up to three digits are accepted; values above 127 are cut below.
    c.note->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), c.note));
    c.note->setGeometry(twips::rect(x, kMeterTop + kMeterHeight + 60, w, 300));
    c.note->setContextMenuPolicy(Qt::NoContextMenu);
    c.note->setFocusPolicy(Qt::ClickFocus);
    connect(c.note, &QLineEdit::returnPressed, this, &DrumCalibrationWindow::endEditing);
    // The filter shows the note name on hover and opens the note list on a right click.
    c.note->installEventFilter(this);
    c.note->setMouseTracking(true);
    connect(c.note, &QLineEdit::textEdited, this, [this, p](const QString& text) {
        // An empty field leaves the stored note as it was.
        if (text.isEmpty()) return;
        int v = text.toInt();
        // Example: typing "200" stores 127 and rewrites the field to match.
        if (v > 127) {
            v = 127;
            columns_[static_cast<std::size_t>(p)].note->setText(QStringLiteral("127"));
        }
        setPadNote(p, v);
    });
    c.noteName = panel(QStringLiteral("NoteName_%1").arg(p), twips::rect(x, kMeterTop + kMeterHeight + 390, w, 255));
    c.noteName->setPressable(true);
    connect(c.noteName, &PanelLabel::clicked, this, [this, p] { openNoteList(p); });
}

void DrumCalibrationWindow::open()
{
    BringToFront(this);
    fill();
    // Listening starts, then focus leaves any text box so the digit keys play pads.
    listen(true);
    endEditing();
}

void DrumCalibrationWindow::endEditing()
{
    centralWidget()->setFocus(Qt::OtherFocusReason);
}

bool DrumCalibrationWindow::event(QEvent* e)
{
    // Activation listens only while visible; deactivation always stops.
    if (e->type() == QEvent::WindowActivate && isVisible()) listen(true);
    if (e->type() == QEvent::WindowDeactivate) listen(false);
    return QMainWindow::event(e);
}

void DrumCalibrationWindow::listen(bool on)
{
    // The guard keeps a repeated call from saving -2 as the listener to restore.
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        previousListener_ = session_.InputListener;
        session_.InputListener = -2;
    } else if (session_.InputListener == -2) {
        session_.InputListener = previousListener_;
    }
}

void DrumCalibrationWindow::updateEnabled()
{
    dmEditor_->setEnabled(static_cast<bool>(session_.SubEditors.dmEditor));
}

void DrumCalibrationWindow::fill()
{
    filling_ = true;
    for (int p = 0; p < kPads; ++p)
        showPad(p);
    filling_ = false;
    updateEnabled();
}

void DrumCalibrationWindow::showPad(int p)
{
    const auto i = static_cast<std::size_t>(p);
    Column& c = columns_[i];
    const DrumKitTable& kit = session_.DrumKit;
    c.name->setText(QString::fromStdString(kit.names[i]));
    c.note->setText(QString::number(kit.notes[i]));
    c.noteName->setText(NoteText(kit.notes[i]));
    c.channel->setText(ChannelText(std::clamp<int>(kit.channels[i], 0, 15)));
    // Blue number for the first nine pads, and a yellow background for the highlighted one.
    c.number->setColours(p < 9 ? kBlue : QColor(Qt::black), p == highlighted_ ? kHighlight : kSilver);
}

void DrumCalibrationWindow::setPadNote(int pad, int note)
{
    if (pad < 0 || pad >= kPads) return;
    // The table keeps the note clamped to 0..127.
    session_.DrumKit.notes[static_cast<std::size_t>(pad)] = static_cast<std::int16_t>(std::clamp(note, 0, 127));
    Column& c = columns_[static_cast<std::size_t>(pad)];
    // The text is rewritten only when it differs, so a field being typed in keeps its cursor.
    if (c.note->text() != QString::number(note)) c.note->setText(QString::number(note));
    c.noteName->setText(NoteText(note));
}

void DrumCalibrationWindow::highlightPad(int pad)
{
    // Anything out of range, such as -1, clears the highlight.
    highlighted_ = pad >= 0 && pad < kPads ? pad : -1;
    for (int p = 0; p < kPads; ++p)
        columns_[static_cast<std::size_t>(p)].number->setColours(
            p < 9 ? kBlue : QColor(Qt::black), p == highlighted_ ? kHighlight : kSilver);
}

void DrumCalibrationWindow::Calib(int note, int velocity)
{
    // Velocity 0 (a release) and notes outside 0..127 are ignored.
    if (velocity <= 0 || note < 0 || note > 127) return;
    if (learn_->isChecked() && highlighted_ >= 0) {
        const int pad = highlighted_;
        setPadNote(pad, note);
        if (pad + 1 < kPads) {
            highlightPad(pad + 1);
        } else {
            // Unchecking after the last pad also clears the highlight through the Learn toggle
            // handler.
            learn_->setChecked(false);
        }
    }
    lastNote_->setText(
        QStringLiteral(" Note No. %1 - ").arg(note) + NoteText(note) + QStringLiteral(". Velocity - %1").arg(velocity));
    // Every pad mapped to the played note shows the hit, so pads sharing a note all move.
    for (int p = 0; p < kPads; ++p) {
        if (session_.DrumKit.notes[static_cast<std::size_t>(p)] != note) continue;
        Column& c = columns_[static_cast<std::size_t>(p)];
        c.meter->setValue(velocity);
        c.velocity->setText(QString::number(velocity));
    }
}

void DrumCalibrationWindow::resetMeters()
{
    for (Column& c : columns_)
        c.meter->setValue(0);
}

void DrumCalibrationWindow::openNoteList(int pad)
{
    channelList_->hide();
    listPad_ = pad;
    const Column& c = columns_[static_cast<std::size_t>(pad)];
    // The list is moved left if its 1200-twip width would pass the window's right edge.
    const int x = std::min(c.noteName->x(), centralWidget()->width() - twips::toPx(1200));
    noteList_->setGeometry(x, twips::toPx(kMeterTop), twips::toPx(1200), twips::toPx(2400));
    // Selects the pad's own note, since rows match notes.
    noteList_->setCurrentRow(session_.DrumKit.notes[static_cast<std::size_t>(pad)]);
    noteList_->scrollToItem(noteList_->currentItem());
    noteList_->show();
    noteList_->raise();
    noteList_->setFocus(Qt::OtherFocusReason);
}

void DrumCalibrationWindow::openChannelList(int pad)
{
    noteList_->hide();
    listPad_ = pad;
    const Column& c = columns_[static_cast<std::size_t>(pad)];
    const int x = std::min(c.channel->x(), centralWidget()->width() - twips::toPx(1000));
    channelList_->setGeometry(x, c.channel->y(), twips::toPx(1000), twips::toPx(2400));
    // Selects among the single-channel rows 0..15.
    channelList_->setCurrentRow(session_.DrumKit.channels[static_cast<std::size_t>(pad)]);
    channelList_->show();
    channelList_->raise();
    channelList_->setFocus(Qt::OtherFocusReason);
}

void DrumCalibrationWindow::chooseNote(int pad, int note)
{
    noteList_->hide();
    endEditing();
    if (pad < 0 || pad >= kPads || note < 0 || note > 127) return;
    setPadNote(pad, note);
    // An earlier chosen note is stopped first; noteOff_ ends this one after 300 ms.
    finishNote();
    const int channel = std::clamp<int>(session_.DrumKit.channels[static_cast<std::size_t>(pad)], 0, 15);
    if (!session_.Link) return;
    sounding_.play(*session_.Link, channel, note, session_.KeyVelocity);
    noteOff_.start();
}

void DrumCalibrationWindow::finishNote()
{
    noteOff_.stop();
    sounding_.release(session_.Link);
}

void DrumCalibrationWindow::chooseChannel(int pad, int entry)
{
    channelList_->hide();
    endEditing();
    // Example: entry 20 gives every pad channel 4, shown as "Ch 5".
    if (entry < 0 || entry >= 32) return;
    if (entry < 16) {
        if (pad < 0 || pad >= kPads) return;
        session_.DrumKit.channels[static_cast<std::size_t>(pad)] = static_cast<std::int16_t>(entry);
        columns_[static_cast<std::size_t>(pad)].channel->setText(ChannelText(entry));
        return;
    }
    for (int p = 0; p < kPads; ++p) {
        session_.DrumKit.channels[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(entry - 16);
        columns_[static_cast<std::size_t>(p)].channel->setText(ChannelText(entry - 16));
    }
}

QString DrumCalibrationWindow::ReadDK(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return path + QStringLiteral("\r\ncannot be opened.");
    // A set-up file is a few hundred bytes; more is no set-up file.
    const QByteArray bytes = f.read(64 * 1024 + 1);
    if (bytes.size() > 64 * 1024) return path + QStringLiteral("\r\nis no drum key set-up: it is too long.");
    const DrumKeysRead read = ReadDrumKeys(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!read.table)
        return path + QStringLiteral("\r\nis no drum key set-up: ") + QString::fromStdString(read.complaint);
    // The table is replaced only after a successful read, and the meters restart from zero.
    session_.DrumKit = *read.table;
    fill();
    resetMeters();
    return {};
}

QString DrumCalibrationWindow::WriteDK(const QString& path)
{
    const std::string text = DrumKeysText(session_.DrumKit);
    return WriteWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

QString DrumCalibrationWindow::askPaused(const FileDialogRequest& request)
{
    // Without a chooser, returns empty, which callers take as cancel.
    if (!chooseFile) return {};
    MidiLink* link = session_.Link;
    // The delivery states are saved so they are restored exactly after the dialog.
    const bool sysexOn = link && link->sysexIn() && link->sysexIn()->sysexDelivery();
    const bool keyboardOn = link && link->keyboardIn() && link->keyboardIn()->sysexDelivery();
    if (link) {
        link->SetSysexDelivery(false);
        link->SetKeyboardSysexDelivery(false);
    }
    // The pads' notes stop reaching the window while the dialog is up.
    const bool wasListening = listening_;
    listen(false);
    const QString path = chooseFile(request);
    // Listening resumes only if it was on and the window is still shown.
    if (wasListening && isVisible()) listen(true);
    if (link) {
        link->SetSysexDelivery(sysexOn);
        link->SetKeyboardSysexDelivery(keyboardOn);
    }
    return path;
}

void DrumCalibrationWindow::saveFromDialog()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Save Drum Key Setup");
    request.defaultSuffix = QStringLiteral("dms");
    request.filters = {kFilter};
    request.directory = session_.StartDirectory;
    const QString path = askPaused(request);
    if (path.isEmpty()) return;
    const QString failure = WriteDK(path);
    if (!failure.isEmpty() && showMessage) showMessage(failure);
}

void DrumCalibrationWindow::loadFromDialog()
{
    FileDialogRequest request;
    request.save = false;
    request.title = QStringLiteral("Load Midi Mix");
    request.filters = {kFilter};
    request.directory = session_.StartDirectory;
    const QString path = askPaused(request);
    if (path.isEmpty()) return;
    const QString complaint = ReadDK(path);
    if (!complaint.isEmpty() && showMessage) showMessage(complaint);
}

bool DrumCalibrationWindow::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (watched == centralWidget() && t == QEvent::MouseButtonPress) {
        resetMeters();
        // Returning false lets the click go on, so the background still takes focus.
        return false;
    }
    if ((watched == noteList_ || watched == channelList_) && t == QEvent::FocusOut) {
        // A list that loses focus closes without choosing.
        static_cast<QWidget*>(watched)->hide();
        return false;
    }
    if ((watched == noteList_ || watched == channelList_) && t == QEvent::KeyPress) {
        // Return chooses as a click does; Esc closes the list, not the window.
        auto* list = static_cast<QListWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return with no current row closes nothing and chooses nothing, but is still
            // consumed.
            if (list->currentRow() >= 0) {
                if (list == noteList_)
                    chooseNote(listPad_, list->currentRow());
                else
                    chooseChannel(listPad_, list->currentRow());
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            list->hide();
            endEditing();
            return true;
        }
        return false;
    }
    for (int p = 0; p < kPads; ++p) {
        QLineEdit* note = columns_[static_cast<std::size_t>(p)].note;
        if (watched != note) continue;
        if (t == QEvent::Enter || t == QEvent::MouseMove)
            noteUnderMouse_->setText(NoteText(session_.DrumKit.notes[static_cast<std::size_t>(p)]));
        // A right click on a note field opens the note list instead of its usual handling.
        if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            openNoteList(p);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void DrumCalibrationWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys other than Escape are accepted here and go no further up the parent chain.
    e->accept();
}

void DrumCalibrationWindow::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
}

void DrumCalibrationWindow::closeEvent(QCloseEvent* e)
{
    // Closing saves the table to the session's drum kit file. A failure is shown, but the window
    // still hides.
    const QString failure = WriteDK(DrumKitPath(session_));
    if (!failure.isEmpty() && showMessage) showMessage(failure);
    // The DM editor closes with this window when the session provides that callback.
    if (session_.SubEditors.closeDmEditor) session_.SubEditors.closeDmEditor();
    // Hidden, not destroyed: the next opening refills it.
    e->ignore();
    hide();
}

void DrumCalibrationWindow::hideEvent(QHideEvent* e)
{
    // Hiding stops the sounding note, closes both lists and returns the input listener.
    finishNote();
    noteList_->hide();
    channelList_->hide();
    listen(false);
    QMainWindow::hideEvent(e);
}

} // namespace tonesmith
