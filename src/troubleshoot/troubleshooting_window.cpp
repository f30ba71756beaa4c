/*
 * Builds the troubleshooting window and the question dialog it uses, and wires their buttons to
 * TroubleCheck, whose signals fill the verdict, checklist and report panels. Questions from the
 * check go through an Ask callback, which by default shows TroubleQuestionWindow. A modal question
 * returns its answer; a modeless one calls solve on the check when accepted. The four
 * bank-interval sliders show and store the session's BankInterval values in steps of 10 ms. The
 * link test runs in its own application-modal panel, and its measured values can be copied into
 * those intervals.
 */
#include "troubleshoot/troubleshooting_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "perform/player_keys.h"
#include "program_editor/sound_widgets.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "troubleshoot/link_test.h"
#include "troubleshoot/trouble_check.h"
#include "widgets/bring_to_front.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// Caption i labels slider i, which reads and writes BankInterval[i], so this order must match the
// settings array.
constexpr std::array<const char*, TroubleshootingWindow::kIntervalCount> kIntervalCaptions
    = {"Interval for User Program Bank.", "Interval for Preset and Card Banks.", "Interval for Mix Banks.",
        "Interval for Effect Banks."};
// In slider steps: 2, 5, 1, 1 are stored as 20, 50, 10 and 10 ms.
constexpr std::array<int, TroubleshootingWindow::kIntervalCount> kDefaultSliders = {2, 5, 1, 1};

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* Panel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAutoFillBackground(true);
    // All panels start hidden; showPanel reveals them when the check sends text.
    l->setMargin(twips::toPx(90));
    l->hide();
    return l;
}

} // namespace

TroubleQuestionWindow::TroubleQuestionWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TrbMes"));
    setWindowTitle(QStringLiteral("Troubleshooting"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("Message"));
    text_->setFrameShape(QFrame::Panel);
    text_->setFrameShadow(QFrame::Sunken);
    // The text panel is filled by setLines before each show.
    text_->setMargin(twips::toPx(120));
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* no = Button(QStringLiteral("No"), QStringLiteral("&No"), this);
    auto* yes = Button(QStringLiteral("Yes"), QStringLiteral("&Yes"), this);
    buttons->addStretch();
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // Enter answers yes.
    yes->setDefault(true);
}

void TroubleQuestionWindow::setLines(const QStringList& lines)
{
    text_->setText(lines.join(QLatin1Char('\n')));
}

TroubleshootingWindow::TroubleshootingWindow(Session& session, TroubleCheck& check, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(session), check_(check)
{
    setObjectName(QStringLiteral("Troubl"));
    setWindowTitle(QStringLiteral("Troubleshooting"));
    auto* layout = new QVBoxLayout(this);

    // The panels stand over the buttons at the window's top left, as the check fills them.
    auto* top = new QWidget(this);
    auto* stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 0);
    verdict_ = new QLabel(top);
    verdict_->setObjectName(QStringLiteral("Verdict"));
    QFont big = verdict_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    verdict_->setFont(big);
    stack->addWidget(verdict_);
    checklist_ = Panel(QStringLiteral("Checklist"), top);
    report_ = Panel(QStringLiteral("Report"), top);
    stack->addWidget(checklist_);
    stack->addWidget(report_);

    intervals_ = new QWidget(top);
    intervals_->setObjectName(QStringLiteral("Intervals"));
    auto* grid = new QVBoxLayout(intervals_);
    auto* intro = new QLabel(QStringLiteral(" Here you can adjust timers that pull bank data: "), intervals_);
    intro->setObjectName(QStringLiteral("IntervalText"));
    grid->addWidget(intro);
    for (int i = 0; i < kIntervalCount; ++i) {
        auto* row = new QHBoxLayout;
        auto* caption = new QLabel(QString::fromLatin1(kIntervalCaptions[static_cast<std::size_t>(i)]), intervals_);
        caption->setMinimumWidth(twips::toPx(3300));
        // Slider range 1 to 10, one step per 10 ms, matching the clamp in setInterval.
        auto* slider = new SoundTrack(sound_controls::Kind::EnvelopeTime, 1, 10, intervals_);
        slider->setObjectName(QStringLiteral("Interval_%1").arg(i));
        auto* value = new QLabel(intervals_);
        value->setObjectName(QStringLiteral("IntervalValue_%1").arg(i));
        value->setMinimumWidth(twips::toPx(900));
        // Index 1 is the preset and card bank interval, which the tooltip marks as pacing nothing
        // in this editor.
        if (i == 1) {
            const QString why
                = QStringLiteral("Preset and card banks are not received by this editor: this interval paces nothing.");
            for (QWidget* w :
                {static_cast<QWidget*>(caption), static_cast<QWidget*>(slider), static_cast<QWidget*>(value)})
                w->setToolTip(why);
        }
        row->addWidget(caption);
        row->addWidget(slider);
        row->addWidget(value);
        grid->addLayout(row);
        sliders_[static_cast<std::size_t>(i)] = slider;
        values_[static_cast<std::size_t>(i)] = value;
        // Only a drag stores a value, so filling the sliders in open() does not write the settings
        // back.
        connect(slider, &SoundTrack::dragged, this, [this, i](int v) { setInterval(i, v, true); });
    }
    auto* defaults = Button(QStringLiteral("SetDefaults"), QStringLiteral("Set Default Values"), intervals_);
    grid->addWidget(defaults, 0, Qt::AlignRight);
    // Defaults are stored at once; they reach the settings file only when Exit leaves the interval
    // panel.
    connect(defaults, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < kIntervalCount; ++i)
            setInterval(i, kDefaultSliders[static_cast<std::size_t>(i)], true);
    });
    intervals_->hide();
    stack->addWidget(intervals_);
    stack->addStretch();
    layout->addWidget(top, 1);

    auto* commCheck = Button(QStringLiteral("CommCheck"), QStringLiteral("Communication Check"), this);
    auto* programs = Button(
        QStringLiteral("ProgramChanges"), QStringLiteral("Editor does not change programs automatically on OX"), this);
    auto* banks
        = Button(QStringLiteral("BankStops"), QStringLiteral("Editor Stops when trying to receive OX Banks."), this);
    auto* linkTest = Button(QStringLiteral("LinkTest"), QStringLiteral("MIDI Link Test"), this);
    linkTest->setToolTip(QStringLiteral("Measures the MIDI link round a loop cable, or by reading the module, and "
                                        "suggests the bank intervals."));
    auto* exit = Button(QStringLiteral("Exit"), QStringLiteral("Exit"), this);
    for (QPushButton* b : {commCheck, programs, banks, linkTest, exit})
        layout->addWidget(b);
    // Watching the bytes is the next step when a check does not explain a fault.
    monitor_ = Button(QStringLiteral("Monitor"), QStringLiteral("MIDI Monitor"), this);
    // Sits just above Exit and stays disabled until setMonitorOpener gives it something to open.
    layout->insertWidget(layout->indexOf(exit), monitor_);
    monitor_->setEnabled(false);
    connect(monitor_, &QPushButton::clicked, this, [this] {
        if (openMonitor_) openMonitor_();
    });

    // The first two buttons only start work in TroubleCheck; its results come back through the
    // signals connected below.
    connect(commCheck, &QPushButton::clicked, &check_, &TroubleCheck::start);
    connect(programs, &QPushButton::clicked, &check_, &TroubleCheck::reportGlobalSettings);
    // Hides the other panels first, so that Exit's one-panel-at-a-time order ends on the interval
    // panel, which saves the settings.
    connect(banks, &QPushButton::clicked, this, [this] {
        checklist_->hide();
        report_->hide();
        showIntervals();
    });
    connect(exit, &QPushButton::clicked, this, &TroubleshootingWindow::exitPressed);
    connect(linkTest, &QPushButton::clicked, this, &TroubleshootingWindow::startLinkTest);
    link_ = new LinkTest(s_, this);
    buildLinkPanel();

    // Both the verdict and status signals write to the same label, so the latest one wins.
    connect(&check_, &TroubleCheck::verdict, verdict_, &QLabel::setText);
    connect(&check_, &TroubleCheck::checklist, this, [this](const QStringList& l) { showPanel(checklist_, l); });
    connect(&check_, &TroubleCheck::report, this, [this](const QStringList& l) { showPanel(report_, l); });
    connect(&check_, &TroubleCheck::hideChecklist, checklist_, &QWidget::hide);
    connect(&check_, &TroubleCheck::closeWindow, this, &QWidget::close);
    connect(&check_, &TroubleCheck::status, verdict_, &QLabel::setText);
    connect(&check_, &TroubleCheck::busy, this, [this](bool on) {
        if (on)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    // An empty Ask installs the default question window.
    setAsk({});
    InstallPlayerKeys(this, s_);
    resize(twips::toPx(7200), twips::toPx(5400));
}

void TroubleshootingWindow::setMonitorOpener(std::function<void()> open)
{
    openMonitor_ = std::move(open);
    monitor_->setEnabled(static_cast<bool>(openMonitor_));
}

void TroubleshootingWindow::setAsk(Ask ask)
{
    // An empty callback falls back to the window-based question, so the check always has someone
    // to ask.
    if (!ask) ask = [this](const QStringList& lines, bool modal) { return askWithWindow(lines, modal); };
    check_.setAsk(std::move(ask));
}

bool TroubleshootingWindow::askWithWindow(const QStringList& lines, bool modal)
{
    // A new question replaces one still open.
    if (question_) question_->close();
    // The dialog is created once and reused. The accepted connection is therefore made only once,
    // so a single yes never calls solve twice.
    if (!question_) {
        question_ = new TroubleQuestionWindow(this);
        connect(question_, &QDialog::accepted, this, [this] {
            // A modeless question answers here; a modal one through exec() below.
            if (!question_->isModal()) check_.solve();
        });
    }
    question_->setLines(lines);
    question_->setModal(modal);
    // exec blocks until the answer. A modal yes is returned to the caller rather than passed to
    // solve.
    if (modal) return question_->exec() == QDialog::Accepted;
    question_->show();
    // A modeless question answers later through the accepted handler, so the caller always gets
    // false here.
    return false;
}

void TroubleshootingWindow::open()
{
    for (int i = 0; i < kIntervalCount; ++i)
        setInterval(i, s_.Settings.BankInterval[static_cast<std::size_t>(i)] / 10, false);
    BringToFront(this);
}

void TroubleshootingWindow::setInterval(int index, int sliderValue, bool store)
{
    // Keeps the step within the slider's range; 12 becomes 10, shown and stored as 100 ms.
    const int v = std::clamp(sliderValue, 1, 10);
    const auto i = static_cast<std::size_t>(index);
    sliders_[i]->setValue(v);
    values_[i]->setText(QString::number(v * 10) + QStringLiteral(" mS"));
    // Filling from the settings stores nothing; the slider's own moves do.
    if (store) s_.Settings.BankInterval[i] = static_cast<std::int16_t>(v * 10);
}

void TroubleshootingWindow::showIntervals()
{
    intervals_->show();
}

void TroubleshootingWindow::showPanel(QWidget* panel, const QStringList& lines)
{
    // Called only with checklist_ and report_, both created as QLabel by Panel.
    static_cast<QLabel*>(panel)->setText(lines.join(QLatin1Char('\n')));
    panel->show();
    // Brings the panel above its siblings in the stack.
    panel->raise();
}

// Each press closes only the topmost visible panel, checking the checklist first, then the report,
// then the intervals. Only when none is showing does Exit close the window.
void TroubleshootingWindow::exitPressed()
{
    if (checklist_->isVisible()) {
        checklist_->hide();
        return;
    }
    if (report_->isVisible()) {
        report_->hide();
        return;
    }
    if (intervals_->isVisible()) {
        intervals_->hide();
        // Leaving the interval panel is the point where slider and measured values are written to
        // the settings file.
        WriteSettings(s_);
        return;
    }
    close();
}

void TroubleshootingWindow::buildLinkPanel()
{
    linkPanel_ = new QDialog(this);
    linkPanel_->setObjectName(QStringLiteral("LinkPanel"));
    linkPanel_->setWindowTitle(QStringLiteral("MIDI Link Test"));
    // Nothing else may ask the module for anything while the test owns the input.
    linkPanel_->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(linkPanel_);
    linkReport_ = Panel(QStringLiteral("LinkReport"), linkPanel_);
    // The report can be selected with the mouse so it can be copied.
    linkReport_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkReport_->setMinimumSize(twips::toPx(9000), twips::toPx(3600));
    linkReport_->show();
    layout->addWidget(linkReport_, 1);
    auto* buttons = new QHBoxLayout;
    linkStop_ = Button(QStringLiteral("LinkStop"), QStringLiteral("&Stop"), linkPanel_);
    useMeasured_ = Button(QStringLiteral("UseMeasured"), QStringLiteral("Use Measured Values"), linkPanel_);
    auto* close = Button(QStringLiteral("LinkClose"), QStringLiteral("&Close"), linkPanel_);
    buttons->addWidget(linkStop_);
    buttons->addStretch();
    buttons->addWidget(useMeasured_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(linkStop_, &QPushButton::clicked, link_, &LinkTest::stop);
    connect(useMeasured_, &QPushButton::clicked, this, &TroubleshootingWindow::useMeasuredValues);
    connect(close, &QPushButton::clicked, linkPanel_, &QDialog::reject);
    // Closing the panel ends a test still running: the input goes back to the editor.
    connect(linkPanel_, &QDialog::finished, link_, &LinkTest::stop);
    // Each progress step may change whether the test is running or has values, so the buttons are
    // re-evaluated.
    connect(link_, &LinkTest::progress, this, [this](const QString& text) {
        linkReport_->setText(text);
        updateLinkControls();
    });
    connect(link_, &LinkTest::finished, this, [this] {
        linkReport_->setText(link_->report().join(QLatin1Char('\n')));
        updateLinkControls();
    });
    InstallPlayerKeys(linkPanel_, s_);
}

void TroubleshootingWindow::startLinkTest()
{
    linkReport_->clear();
    // A check still waiting would lose its answer to the test.
    check_.stop();
    linkPanel_->show();
    linkPanel_->raise();
    // A refusal (ports closed, a transfer running) shows its reason in the panel.
    link_->start();
    // Run after start, so Stop reflects whether the test actually began.
    updateLinkControls();
}

void TroubleshootingWindow::updateLinkControls()
{
    linkStop_->setEnabled(link_->running());
    useMeasured_->setEnabled(link_->hasMeasuredValues());
}

void TroubleshootingWindow::useMeasuredValues()
{
    // A false return means nothing was applied, so neither the sliders nor the report change.
    if (!link_->useMeasuredValues()) return;
    // The sliders show what is stored now; "Exit" on the interval panel writes it.
    for (int i = 0; i < kIntervalCount; ++i)
        setInterval(i, s_.Settings.BankInterval[static_cast<std::size_t>(i)] / 10, false);
    checklist_->hide();
    report_->hide();
    showIntervals();
    QStringList lines = link_->report();
    lines << QString() << QStringLiteral("  The bank intervals are set: see the interval panel.");
    linkReport_->setText(lines.join(QLatin1Char('\n')));
}

// Escape closes the window. Every other key is accepted here so it does not travel on to a parent
// widget.
void TroubleshootingWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    e->accept();
}

void TroubleshootingWindow::closeEvent(QCloseEvent* e)
{
    // Both the check and the link test are stopped on any close, including Escape and the close
    // signal from the check.
    check_.stop();
    link_->stop();
    QWidget::closeEvent(e);
}

} // namespace tonesmith
