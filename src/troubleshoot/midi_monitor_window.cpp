/*
 * Builds the monitor's filter row, message table and button row, and wires each control to
 * MidiMonitorModel, which holds the rows, applies the filter and writes the files. Any combo or
 * find-text change rebuilds a whole MonitorFilter and hands it to the model. The model's
 * portsChanged and countsChanged signals come back to refill the port list and to refresh the
 * buttons and count label. Showing the window turns recording on and an explicit hide turns it
 * off. Saving asks chooseFile_ for a path and shows any error through message_; tests may replace
 * both.
 */
#include "troubleshoot/midi_monitor_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "codec/effects_layout.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "transfer/transfer_windows.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, a button that takes focus does not also become the window's default
    // button.
    b->setAutoDefault(false);
    return b;
}

QComboBox* Combo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

} // namespace

MidiMonitorWindow::MidiMonitorWindow(Session& session, MidiTraffic& traffic, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(session), model_(traffic, this)
{
    setObjectName(QStringLiteral("MidiMonitor"));
    setWindowTitle(QStringLiteral("MIDI Monitor"));
    // The lambda reads the session when the model calls it, so descriptions follow later changes
    // to the effects configuration entry.
    model_.setContext([this] {
        DescribeContext c;
        c.effectConfiguration = s_.Effects[kEffectsConfigurationIndex];
        return c;
    });
    // Defaults for the save dialog and error display; setChooseFile and setMessage replace them.
    chooseFile_ = [this](const FileDialogRequest& r) { return RunFileDialog(this, r); };
    message_ = [this](const QString& text) { ShowMessage(text, this); };

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    direction_ = Combo(
        QStringLiteral("Direction"), {QStringLiteral("In and Out"), QStringLiteral("In"), QStringLiteral("Out")}, this);
    port_ = Combo(QStringLiteral("Port"), {QStringLiteral("All Ports")}, this);
    QStringList kinds {QStringLiteral("All Kinds")};
    // Kinds are added in enum order after "All Kinds", so applyFilter turns combo index k into
    // MessageKind k-1.
    for (int k = 0; k < kMessageKindCount; ++k)
        kinds << QString::fromLatin1(MessageKindName(static_cast<MessageKind>(k)).data(),
            static_cast<qsizetype>(MessageKindName(static_cast<MessageKind>(k)).size()));
    kind_ = Combo(QStringLiteral("Kind"), kinds, this);
    QStringList channels {QStringLiteral("All Channels")};
    // "Chn 1" to "Chn 16" sit at indices 1 to 16, which applyFilter shifts to 0 to 15.
    for (int ch = 1; ch <= 16; ++ch)
        channels << QStringLiteral("Chn %1").arg(ch);
    channel_ = Combo(QStringLiteral("Channel"), channels, this);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("Find"));
    find_->setPlaceholderText(QStringLiteral("Find text or bytes"));
    find_->setClearButtonEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(direction_), static_cast<QWidget*>(port_), static_cast<QWidget*>(kind_),
             static_cast<QWidget*>(channel_)})
        filters->addWidget(w);
    filters->addWidget(find_, 1);
    layout->addLayout(filters);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("Messages"));
    view_->setModel(&model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Sized by the texts they hold, so that no time or direction is cut whatever the font.
    const QFontMetrics metrics = view_->fontMetrics();
    // Each width is the rendered sample text plus 16 pixels of padding, measured in the table's
    // own font.
    view_->setColumnWidth(MidiMonitorModel::Time, metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
    view_->setColumnWidth(MidiMonitorModel::Direction, metrics.horizontalAdvance(QStringLiteral("Out")) + 16);
    view_->setColumnWidth(MidiMonitorModel::Port, twips::toPx(2200));
    // Sized by the text BytesText gives for a filler message under the kShownBytes limit, measured
    // in the same font.
    view_->setColumnWidth(MidiMonitorModel::Bytes,
        metrics.horizontalAdvance(BytesText(std::vector<std::uint8_t>(408, 0x0E), MidiMonitorModel::kShownBytes)) + 16);
    layout->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    pause_ = Button(QStringLiteral("Pause"), QStringLiteral("Pause"), this);
    // Checkable, so its toggled(bool) drives pausing and the caption rather than a plain click.
    pause_->setCheckable(true);
    clear_ = Button(QStringLiteral("Clear"), QStringLiteral("Clear"), this);
    copy_ = Button(QStringLiteral("Copy"), QStringLiteral("Copy"), this);
    saveText_ = Button(QStringLiteral("SaveText"), QStringLiteral("Save as Text..."), this);
    saveSyx_ = Button(QStringLiteral("SaveSyx"), QStringLiteral("Save as .syx..."), this);
    copy_->setToolTip(QStringLiteral("Copies the selected rows, or every row shown when none is selected."));
    saveSyx_->setToolTip(QStringLiteral("Writes the SysEx messages shown, byte for byte."));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Count"));
    for (QPushButton* b : {pause_, clear_, copy_, saveText_, saveSyx_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(count_);
    layout->addLayout(buttons);

    connect(direction_, &QComboBox::currentIndexChanged, this, &MidiMonitorWindow::applyFilter);
    connect(port_, &QComboBox::currentIndexChanged, this, &MidiMonitorWindow::applyFilter);
    connect(kind_, &QComboBox::currentIndexChanged, this, &MidiMonitorWindow::applyFilter);
    connect(channel_, &QComboBox::currentIndexChanged, this, &MidiMonitorWindow::applyFilter);
    connect(find_, &QLineEdit::textChanged, this, &MidiMonitorWindow::applyFilter);
    // Pausing goes to the model, the caption flips to "Resume", and updateControls adds " -
    // paused" to the count.
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        model_.setPaused(on);
        pause_->setText(on ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        updateControls();
    });
    connect(clear_, &QPushButton::clicked, &model_, &MidiMonitorModel::clear);
    connect(copy_, &QPushButton::clicked, this, &MidiMonitorWindow::copySelection);
    // Ctrl+C on the list copies as the button does.
    auto* copyKeys = new QAction(view_);
    copyKeys->setShortcut(QKeySequence::Copy);
    // The shortcut only fires while focus is in the table, so Ctrl+C in the find box still copies
    // that box's text.
    copyKeys->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view_->addAction(copyKeys);
    connect(copyKeys, &QAction::triggered, this, &MidiMonitorWindow::copySelection);
    connect(saveText_, &QPushButton::clicked, this, &MidiMonitorWindow::saveText);
    connect(saveSyx_, &QPushButton::clicked, this, &MidiMonitorWindow::saveSysex);
    connect(&model_, &MidiMonitorModel::portsChanged, this, &MidiMonitorWindow::fillPorts);
    connect(&model_, &MidiMonitorModel::countsChanged, this, &MidiMonitorWindow::updateControls);
    // New rows keep the list at its end unless the user scrolled away from it.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int v) { followEnd_ = v >= view_->verticalScrollBar()->maximum(); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followEnd_) view_->scrollToBottom();
    });

    InstallPlayerKeys(this, s_);
    // Sizes are given in twips and converted to pixels for the screen.
    resize(twips::toPx(13500), twips::toPx(6000));
    updateControls();
}

void MidiMonitorWindow::open()
{
    BringToFront(this);
}

void MidiMonitorWindow::showEvent(QShowEvent* e)
{
    // Every show turns recording on again, including a restore after minimising.
    model_.setOpen(true);
    QWidget::showEvent(e);
}

void MidiMonitorWindow::hideEvent(QHideEvent* e)
{
    // Minimised it goes on recording; hidden or closed it stops.
    if (!e->spontaneous()) model_.setOpen(false);
    QWidget::hideEvent(e);
}

void MidiMonitorWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void MidiMonitorWindow::applyFilter()
{
    MonitorFilter f;
    // Index 1 means In and 2 means Out; index 0 leaves the direction unset so both pass.
    if (direction_->currentIndex() > 0)
        f.direction = direction_->currentIndex() == 1 ? MidiDirection::In : MidiDirection::Out;
    // The port filter matches by the port's name, not by its position in the list.
    if (port_->currentIndex() > 0) f.port = port_->currentText();
    if (kind_->currentIndex() > 0) f.kind = static_cast<MessageKind>(kind_->currentIndex() - 1);
    // Example: "Chn 10" at index 10 gives channel 9; "All Channels" at index 0 gives -1.
    f.channel = channel_->currentIndex() - 1;
    f.text = find_->text().trimmed();
    model_.setFilter(f);
}

void MidiMonitorWindow::fillPorts()
{
    // The chosen name is kept across the refill; with signals blocked, clearing and refilling do
    // not fire applyFilter.
    const QString chosen = port_->currentIndex() > 0 ? port_->currentText() : QString();
    const QSignalBlocker block(port_);
    port_->clear();
    port_->addItem(QStringLiteral("All Ports"));
    port_->addItems(model_.ports());
    // findText returns -1 when the chosen port is gone or none was chosen, and max turns that into
    // 0, "All Ports".
    port_->setCurrentIndex(std::max(0, port_->findText(chosen)));
}

void MidiMonitorWindow::updateControls()
{
    // rowCount is the rows that pass the filter and heldCount is every row kept. Copy and Save
    // need shown rows, while Clear needs held ones. Example: "3 shown of 10 - paused".
    const bool rows = model_.rowCount() > 0;
    copy_->setEnabled(rows);
    saveText_->setEnabled(rows);
    saveSyx_->setEnabled(rows);
    clear_->setEnabled(model_.heldCount() > 0);
    count_->setText(QStringLiteral("%1 shown of %2%3")
                        .arg(model_.rowCount())
                        .arg(model_.heldCount())
                        .arg(model_.isPaused() ? QStringLiteral(" - paused") : QString()));
}

void MidiMonitorWindow::copySelection()
{
    // selectedRows comes in selection order; sorting puts copied rows in list order. With no
    // selection, every shown row is copied.
    std::vector<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(rows.empty() ? model_.shownText() : model_.rowsText(rows));
}

void MidiMonitorWindow::saveText()
{
    save(false);
}
void MidiMonitorWindow::saveSysex()
{
    save(true);
}

void MidiMonitorWindow::save(bool sysex)
{
    FileDialogRequest r;
    r.save = true;
    r.title = sysex ? QStringLiteral("Save SysEx Shown") : QStringLiteral("Save Monitor Text");
    r.defaultSuffix = sysex ? QStringLiteral("syx") : QStringLiteral("txt");
    r.filters
        = {sysex ? QStringLiteral("SysEx (*.syx)") : QStringLiteral("Text (*.txt)"), QStringLiteral("All Files (*)")};
    r.directory = s_.StartDirectory;
    r.fileName = sysex ? QStringLiteral("monitor.syx") : QStringLiteral("monitor.txt");
    // An empty path, from a cancelled dialog or no hook, ends the save without a message.
    const QString path = chooseFile_ ? chooseFile_(r) : QString();
    if (path.isEmpty()) return;
    // Both saves return an empty string on success and error text otherwise; only the error text
    // is shown.
    const std::string error = sysex ? model_.saveSysex(path) : model_.saveText(path);
    if (!error.empty() && message_) message_(QString::fromStdString(error));
}

} // namespace tonesmith
