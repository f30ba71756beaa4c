/*
 * Runs the mix loader window, which shows a MixLoader's bundle and passes the user's choices to
 * it. The constructor creates the loader before build(), because build() wires buttons straight to
 * it. Loader signals then drive the status text, progress, slot names and control states. Clicks,
 * the name box, the two combo boxes, the check boxes and the destination list each write into the
 * loader's public fields. Get, Load, a drop and closing all first go through settle(), so a
 * received bundle nobody has saved can be saved or discarded before it is replaced or hidden.
 */
#include "main_window/mix_loader_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "codec/preset_names.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "transfer/mix_loader.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// One row of program label, destination label and check box per bundle channel.
constexpr int kRows = kBundleChannels;
// Window size and layout positions, all in the units twips::rect and twips::size take.
constexpr int kWidth = 6825;
constexpr int kHeight = 5430;
constexpr int kBlockTop = 900;
constexpr int kRowHeight = 255;
// The status panel starts 60 units below the last row. With sixteen rows this is 900 + 16 × 255 +
// 60 = 5040, leaving 390 of the 5430 height for the panel.
constexpr int kStatusTop = kBlockTop + kRows * kRowHeight + 60;

// Converts the name bytes as Latin-1 using the string's own size, so the result never depends on a
// terminating byte.
QString Entry(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MixLoaderWindow::MixLoaderWindow(Session& session, UserWrites* writes, PresetNames& names, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      s_(session),
      names_(names)
{
    setObjectName(QStringLiteral("MixQS"));
    setWindowTitle(QStringLiteral("Mix Loader"));
    setAcceptDrops(true);
    // The loader is a child of the window and goes with it; it is created before build() because
    // build() connects buttons directly to its slots.
    loader_ = new MixLoader(session, writes, &names, this);
    loader_->setObjectName(QStringLiteral("MixLoader"));
    // Loader messages go through this member so a caller can replace it; the default shows a
    // message window over this one.
    showMessage = [this](const QString& text) { ShowMessage(text, this); };
    build();
    fillLists();
    refreshDestinations();
    // Row 0 already counts as selected, so this only paints it red.
    selectRow(0);
    updateControls();
    InstallPlayerKeys(this, session);

    // These connections come after build(), because the target widgets do not exist before it.
    connect(loader_, &MixLoader::statusText, Stat, &QLabel::setText);
    connect(loader_, &MixLoader::progress, LoaderProgress, &QProgressBar::setValue);
    connect(loader_, &MixLoader::activityChanged, this, &MixLoaderWindow::updateControls);
    connect(loader_, &MixLoader::bundleChanged, this, [this] {
        refreshHeader();
        updateControls();
    });
    connect(loader_, &MixLoader::slotName, this, [this](int slot, const QString& text) {
        // Slot numbers outside the rows are dropped instead of indexing past SSp.
        if (slot >= 0 && slot < kRows) SSp[static_cast<std::size_t>(slot)]->setText(text);
    });
    connect(loader_, &MixLoader::message, this, [this](const QString& text) {
        if (showMessage) showMessage(text);
    });
    connect(loader_, &MixLoader::writeEnded, this, [this] {
        refreshDestinations();
        updateControls();
    });
    connect(loader_, &MixLoader::userNamesChanged, this, &MixLoaderWindow::refreshNames);
    // Banks may be null; then only the loader's own name changes refresh the lists.
    if (s_.Banks) connect(s_.Banks, &UserBanks::userNamesChanged, this, &MixLoaderWindow::refreshNames);
    // The loader asks this before overwriting user memory; the write proceeds only when askWrite
    // returns true.
    loader_->confirmWrite = [this](const QString& question) { return askWrite(question); };
}

bool MixLoaderWindow::askWrite(const QString& question)
{
    // Overwriting user memory is not undone: Enter must not do it.
    s_.MessageAnswer = 0;
    OkCancelWindow box(s_, question, this);
    box.okButton()->setDefault(false);
    box.cancelButton()->setDefault(true);
    box.cancelButton()->setFocus();
    box.exec();
    return s_.MessageAnswer == 1;
}

// Cancelling here stops a running Get or Write before the loader is destroyed along with the
// window.
MixLoaderWindow::~MixLoaderWindow()
{
    // A Get or Write still running must not keep the module's answers routed here.
    if (loader_) loader_->cancel();
}

void MixLoaderWindow::build()
{
    using twips::rect;
    setFixedSize(twips::size(kWidth, kHeight));

    // Builds one push button 360 units high. Buttons take no focus, so keyboard focus stays in the
    // name box and the lists.
    auto button = [this](const char* name, const char* text, const char* tip, int left, int top, int width) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        if (tip) b->setToolTip(QString::fromLatin1(tip));
        b->setGeometry(rect(left, top, width, 360));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SSCommand1 = button("SSCommand1", "Get", "Receive current Mix with all Programs and Effect", 60, 60, 900);
    SSCommand2 = button("SSCommand2", "Load", "Load from disk current Mix with all Programs and Effect", 1000, 60, 900);
    SSCommand5 = button("SSCommand5", "Save", "Save to disk current Mix with all Programs and Effect", 1940, 60, 900);
    SSCommand4 = button("SSCommand4", "Write", "Send and Write Mix with all Programs and Effect to OX", 2880, 60, 900);
    SSCommand4->setStyleSheet(
        QStringLiteral("QPushButton { font-weight: bold; } QPushButton:enabled { color: #C00000; }"));
    connect(SSCommand1, &QPushButton::clicked, this, [this] {
        // Get and Load replace the bundle, so they run only after settle() has settled any unsaved
        // one; Save and Write below act on it as it is.
        if (settle(false)) loader_->get();
    });
    connect(SSCommand2, &QPushButton::clicked, this, [this] {
        if (settle(false)) loader_->load();
    });
    connect(SSCommand5, &QPushButton::clicked, loader_, &MixLoader::save);
    connect(SSCommand4, &QPushButton::clicked, loader_, &MixLoader::write);

    MixCap = new QLineEdit(this);
    MixCap->setObjectName(QStringLiteral("MixCap"));
    MixCap->setGeometry(rect(3900, 60, 2865, 360));
    // Ten characters at most; the validator also limits each character to codes 0x20 to 0x7F.
    MixCap->setMaxLength(10);
    // The module stores codes 32..127 only.
    MixCap->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7F]{0,10}")), MixCap));
    MixCap->setStyleSheet(QStringLiteral("QLineEdit { color: cyan; background: black; font-weight: bold; }"));
    // Each edit goes straight into the loader's name, which Save and Write then use.
    connect(MixCap, &QLineEdit::textChanged, this, [this](const QString& text) { loader_->name = text; });

    auto* fxLabel = new QLabel(QStringLiteral("Mix FX Channel :"), this);
    fxLabel->setObjectName(QStringLiteral("Label2"));
    fxLabel->setGeometry(rect(60, 510, 1500, 300));
    fschan = new QComboBox(this);
    fschan->setObjectName(QStringLiteral("fschan"));
    for (int i = 1; i <= kRows; ++i)
        fschan->addItem(QStringLiteral("Chn %1").arg(i));
    fschan->setToolTip(QStringLiteral("Effect from Program on selected Chn will be Used For Entire MIX."));
    fschan->setGeometry(rect(1580, 480, 1100, 360));
    // activated fires only on user choice, so refreshHeader() setting the index does not write it
    // back.
    connect(fschan, &QComboBox::activated, this, [this](int row) {
        if (row >= 0) loader_->fxChannel = row;
    });

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Mix Destination"));
    Combo1->setGeometry(rect(3900, 480, 2865, 360));
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int row) {
        // Clearing the box reports index -1; that is ignored so the loader never gets a negative
        // destination.
        if (row >= 0) loader_->mixDestination = row;
    });

    QFont small = font();
    small.setPointSize(8);
    for (int i = 0; i < kRows; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const int top = kBlockTop + i * kRowHeight;
        auto* program = new QLabel(QStringLiteral(" Program"), this);
        program->setObjectName(QStringLiteral("SSp_%1").arg(i));
        program->setToolTip(QStringLiteral("Program on Chn %1").arg(i + 1));
        program->setGeometry(rect(60, top, 1800, kRowHeight));
        program->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        program->setFont(small);
        SSp[at] = program;

        auto* dest = new QLabel(this);
        dest->setObjectName(QStringLiteral("Des_%1").arg(i));
        // Only rows 0 to 3 and row 5 get a destination tooltip.
        if (i < 4 || i == 5) dest->setToolTip(QStringLiteral("Chn %1 Destination ").arg(i + 1));
        dest->setGeometry(rect(1890, top, 2190, kRowHeight));
        dest->setFrameStyle(QFrame::Panel | QFrame::Raised);
        dest->setFont(small);
        // The indent leaves room for the check box placed inside the label's left edge.
        dest->setIndent(twips::toPx(270));
        // Mouse presses on destination labels go to eventFilter, which makes the label act as a
        // row selector.
        dest->installEventFilter(this);
        Des[at] = dest;

        // The box is a child of the destination label, so it moves with it. Each toggle writes
        // straight into loader_->included for this row.
        auto* box = new QCheckBox(dest);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        box->setToolTip(QStringLiteral("Include Program when dumping"));
        box->setChecked(true);
        box->setGeometry(rect(30, 0, 240, kRowHeight));
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QCheckBox::toggled, this, [this, at](bool on) { loader_->included[at] = on; });
        Check1[at] = box;
    }

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 112);
    VScroll1->setPageStep(16);
    VScroll1->setGeometry(rect(4110, kBlockTop, 255, kRows * kRowHeight));
    // Any scroll value change re-reads all row destinations through refreshDestinations().
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { refreshDestinations(); });

    prglist = new QListWidget(this);
    prglist->setObjectName(QStringLiteral("prglist"));
    prglist->setToolTip(QStringLiteral("Destination Select"));
    prglist->setGeometry(rect(4395, kBlockTop, 2370, kRows * kRowHeight));
    prglist->setFont(small);
    prglist->setUniformItemSizes(true);
    connect(prglist, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { chooseDestination(prglist->row(item)); });

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("StatPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(rect(0, kStatusTop, kWidth, kHeight - kStatusTop));
    Stat = new QLabel(panel);
    Stat->setObjectName(QStringLiteral("Stat"));
    // The progress and Cancel lie over its right part while they show.
    Stat->setGeometry(rect(60, 30, 5820, kHeight - kStatusTop - 60));
    LoaderProgress = new QProgressBar(panel);
    LoaderProgress->setObjectName(QStringLiteral("LoaderProgress"));
    // The bar's range is the loader's step count, so each progress value it emits maps directly
    // onto it.
    LoaderProgress->setRange(0, MixLoader::kSteps);
    LoaderProgress->setTextVisible(false);
    LoaderProgress->setGeometry(rect(3300, 75, 1700, 240));
    LoaderCancel = new QPushButton(QStringLiteral("Cancel"), panel);
    LoaderCancel->setObjectName(QStringLiteral("LoaderCancel"));
    LoaderCancel->setGeometry(rect(5060, 30, 840, 330));
    LoaderCancel->setFocusPolicy(Qt::NoFocus);
    connect(LoaderCancel, &QPushButton::clicked, loader_, &MixLoader::cancel);
    SSCommand9 = new QPushButton(QStringLiteral("Exit"), panel);
    SSCommand9->setObjectName(QStringLiteral("SSCommand9"));
    SSCommand9->setGeometry(rect(5940, 30, 840, 330));
    SSCommand9->setFocusPolicy(Qt::NoFocus);
    connect(SSCommand9, &QPushButton::clicked, this, &QWidget::close);
}

void MixLoaderWindow::fillLists()
{
    // Keeps the list row and mix choice across a refill. On the first call both are -1, so no list
    // row is selected.
    const int keepProgram = prglist->currentRow();
    prglist->clear();
    for (const std::string& entry : names_.programBank(kUserBank))
        prglist->addItem(Entry(entry));
    prglist->setCurrentRow(keepProgram);
    // Blocks currentIndexChanged during clear and refill, so the loader's mixDestination is set
    // only once below, not for each temporary index.
    const QSignalBlocker quiet(Combo1);
    const int keepMix = Combo1->currentIndex();
    Combo1->clear();
    for (const std::string& entry : names_.mixBank(kUserBank))
        Combo1->addItem(Entry(entry));
    // With no earlier choice, starts at the session's current mix, clamped into the bank; a
    // negative number picks the first entry, a number past the end the last.
    Combo1->setCurrentIndex(keepMix >= 0 ? keepMix : std::clamp(s_.CurrentMix.number, 0, kMixesPerBank - 1));
    loader_->mixDestination = Combo1->currentIndex();
    refreshDestinations();
}

void MixLoaderWindow::refreshNames()
{
    const auto& programs = names_.programBank(kUserBank);
    // Loops are bounded by both the widget count and the bank size, so neither the widget nor the
    // name list is indexed past its end.
    for (int i = 0; i < prglist->count() && i < kProgramsPerBank; ++i)
        prglist->item(i)->setText(Entry(programs[static_cast<std::size_t>(i)]));
    const auto& mixes = names_.mixBank(kUserBank);
    const QSignalBlocker quiet(Combo1);
    for (int i = 0; i < Combo1->count() && i < kMixesPerBank; ++i)
        Combo1->setItemText(i, Entry(mixes[static_cast<std::size_t>(i)]));
    for (int i = 0; i < kRows; ++i) {
        const int d = loader_->destination[static_cast<std::size_t>(i)];
        // A destination with no list item shows blank instead of failing.
        Des[static_cast<std::size_t>(i)]->setText(prglist->item(d) ? prglist->item(d)->text() : QString());
    }
}

void MixLoaderWindow::refreshDestinations()
{
    // The scroll value goes to the loader before the destinations are read back and shown.
    loader_->setDestinationOffset(VScroll1->value());
    for (int i = 0; i < kRows; ++i) {
        const int d = loader_->destination[static_cast<std::size_t>(i)];
        Des[static_cast<std::size_t>(i)]->setText(prglist->item(d) ? prglist->item(d)->text() : QString());
    }
}

void MixLoaderWindow::refreshHeader()
{
    {
        // Blocks textChanged, so putting the loader's name into the box does not write it back
        // into loader_->name.
        const QSignalBlocker quiet(MixCap);
        MixCap->setText(loader_->name);
    }
    fschan->setCurrentIndex(loader_->fxChannel);
}

void MixLoaderWindow::selectRow(int row)
{
    // Out-of-range rows are ignored. The previous row loses its red text first, so only one row is
    // ever marked.
    if (row < 0 || row >= kRows) return;
    const std::size_t old = static_cast<std::size_t>(selectedRow_);
    SSp[old]->setStyleSheet(QString());
    Des[old]->setStyleSheet(QString());
    selectedRow_ = row;
    const std::size_t now = static_cast<std::size_t>(row);
    SSp[now]->setStyleSheet(QStringLiteral("color: red;"));
    Des[now]->setStyleSheet(QStringLiteral("color: red;"));
}

void MixLoaderWindow::chooseDestination(int entry)
{
    // Ignored while the loader is busy, and for entries outside the user program bank.
    if (entry < 0 || entry >= kProgramsPerBank || loader_->busy()) return;
    const std::size_t at = static_cast<std::size_t>(selectedRow_);
    loader_->destination[at] = entry;
    Des[at]->setText(prglist->item(entry)->text());
}

void MixLoaderWindow::updateControls()
{
    const bool busy = loader_->busy();
    // Save and Write need a bundle the loader reports as ready, and never run while another
    // operation is busy.
    const bool ready = loader_->ready() && !busy;
    SSCommand1->setEnabled(!busy);
    SSCommand2->setEnabled(!busy);
    SSCommand5->setEnabled(ready);
    SSCommand4->setEnabled(ready);
    MixCap->setEnabled(!busy);
    Combo1->setEnabled(!busy);
    fschan->setEnabled(!busy);
    VScroll1->setEnabled(!busy);
    prglist->setEnabled(!busy);
    for (QCheckBox* box : Check1)
        box->setEnabled(!busy);
    // Progress and Cancel appear only while busy, covering the right part of the status text.
    LoaderProgress->setVisible(busy);
    LoaderCancel->setVisible(busy);
    // Exit stays enabled even while busy; closing still goes through settle() in closeEvent.
    SSCommand9->setEnabled(true);
}

bool MixLoaderWindow::PRE_LOAD_ALL(const QString& path)
{
    // Refuses while busy, or when the user cancels the save question for the current bundle.
    if (loader_->busy() || !settle(false)) return false;
    return loader_->loadFile(path);
}

bool MixLoaderWindow::hasUnsavedChanges() const
{
    return loader_->unsaved();
}

bool MixLoaderWindow::settleUnsavedChanges()
{
    return settle(true);
}

bool MixLoaderWindow::settle(bool forget)
{
    // Nothing to settle when no bundle is unsaved. While busy it also reports true, so a running
    // operation is not interrupted by a question.
    if (!loader_->unsaved() || loader_->busy()) return true;
    const SaveQuestion ask
        = askSave ? askSave : SaveQuestion([this](const QString& text) { return AskSaveChanges(text, this); });
    // A received bundle has no file yet: it goes by its mix's name.
    QString name = loader_->bundleFile();
    if (name.isEmpty()) name = loader_->name.trimmed();
    // A bundle with neither a file nor a mix name falls back to this generic name in the question.
    if (name.isEmpty()) name = QStringLiteral("the received mix");
    return SettleUnsaved(
        name, ask, [this] { return loader_->save(); },
        [this, forget] {
            // Only a close passes forget = true; from Get, Load or a drop a Discard leaves the
            // unsaved mark for the operation that replaces the bundle.
            if (forget) loader_->forgetUnsaved();
        });
}

void MixLoaderWindow::open()
{
    BringToFront(this);
}

void MixLoaderWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Control states are recomputed on each show, because the loader may have changed while the
    // window was hidden.
    updateControls();
}

bool MixLoaderWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Only the destination labels are handled. A press sinks the label's frame and selects its
    // row; the release raises it. Both are consumed, and every other event goes to QWidget.
    for (int i = 0; i < kRows; ++i) {
        QLabel* dest = Des[static_cast<std::size_t>(i)];
        if (watched != dest) continue;
        if (e->type() == QEvent::MouseButtonPress) {
            dest->setFrameShadow(QFrame::Sunken);
            selectRow(i);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            dest->setFrameShadow(QFrame::Raised);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void MixLoaderWindow::closeEvent(QCloseEvent* e)
{
    // Hidden, not unloaded: the bundle and the destinations stay for the next opening.
    e->ignore();
    if (!settleUnsavedChanges()) return;
    hide();
    // A marked loader clears its mark, and the main window is refreshed once, if a callback is
    // set.
    if (loader_->marked()) {
        loader_->clearMark();
        if (refreshMainWindow) refreshMainWindow();
    }
}

void MixLoaderWindow::dragEnterEvent(QDragEnterEvent* e)
{
    // Offers to take a drop only when idle and the data carries URLs.
    if (!loader_->busy() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void MixLoaderWindow::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || loader_->busy()) return;
    // Errors are absorbed: a wrong file simply loads nothing.
    PRE_LOAD_ALL(urls.constFirst().toLocalFile());
    e->acceptProposedAction();
}

} // namespace tonesmith
