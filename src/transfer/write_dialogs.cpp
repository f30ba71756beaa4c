/*
 * Builds and drives one modal write dialog for a user program, mix or effect location; the three
 * subclasses differ only in the kind they pass. Each showing calls refill, which lists the user
 * bank from PresetNames and picks a row from the session. The user memory's name signal rewrites
 * those rows in place. OK hands the chosen row to UserWrites and leaves the dialog open; it closes
 * when UserWrites reports this kind stored, either at once or, for a program follow-up, when
 * Timer1's ticks end. Cancel, Escape and the frame's close button all go through cancel.
 */
#include "transfer/write_dialogs.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <algorithm>

#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "perform/player_keys.h"
#include "session/display_name.h"
#include "session/session.h"
#include "transfer/user_banks.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// Positions and sizes in this file are in the units twips::rect and twips::size take; the banner,
// label and list span kWidth less a 120 margin on each side.
constexpr int kWidth = 4320;
// Top of the rename row; when that row exists, the Verify box and buttons move below it.
constexpr int kRenameTop = 4080;

// Caption for the dialog's banner; Effects, and any value the switch does not name, fall through
// to the effect text.
const char* KindText(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return "P R O G R A M";
    case UserItemKind::Mix:
        return "M I X";
    case UserItemKind::Effects:
        break;
    }
    return "E F F E C T";
}

// Program and mix dialogs get the rename row; the effect dialog has none, so sper, Label3 and
// SSCommand2 stay null there.
bool HasRename(UserItemKind kind) { return kind != UserItemKind::Effects; }

}  // namespace

WriteDialog::WriteDialog(Session& session, UserWrites& writes, const PresetNames& names, UserItemKind kind,
                         QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      s_(session), writes_(writes), names_(names), kind_(kind)
{
    // Indexed by the kind's integer value, so this order must follow UserItemKind's: program, mix,
    // effects.
    static const char* const objectNames[] = {"writePRG", "writeMIX", "writeFX"};
    setObjectName(QLatin1String(objectNames[static_cast<int>(kind)]));
    setModal(true);
    build();
    // Every dialog hears every store; onStored drops stores of other kinds.
    connect(&writes_, &UserWrites::stored, this, &WriteDialog::onStored);
    // The locations' names follow the module's memory while the dialog is open.
    if (s_.Banks) connect(s_.Banks, &UserBanks::userNamesChanged, this, &WriteDialog::refreshNames);
}

void WriteDialog::build()
{
    using twips::rect;
    KindLabel = new QLabel(QLatin1String(KindText(kind_)), this);
    KindLabel->setObjectName(QStringLiteral("KindLabel"));
    KindLabel->setGeometry(rect(120, 90, kWidth - 240, 540));
    KindLabel->setAlignment(Qt::AlignCenter);
    QFont big = KindLabel->font();
    big.setPointSize(16);
    big.setBold(true);
    KindLabel->setFont(big);
    KindLabel->setStyleSheet(QStringLiteral("color: #000080;"));

    Label1 = new QLabel(QStringLiteral("Select New Location:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rect(120, 720, kWidth - 240, 285));

    Combo1 = new QListWidget(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(rect(120, 1020, kWidth - 240, 2880));
    Combo1->setUniformItemSizes(true);
    QFont fixed = Combo1->font();
    fixed.setFamily(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    Combo1->setFont(fixed);

    // Without the rename row the buttons sit at 4140 and the dialog is 4140 + 405 + 180 = 4725
    // high; with it they move to 4620, giving 5205.
    int buttonsTop = kRenameTop + 60;
    if (HasRename(kind_)) {
        Label3 = new QLabel(QStringLiteral("Rename:"), this);
        Label3->setObjectName(QStringLiteral("Label3"));
        Label3->setGeometry(rect(120, kRenameTop + 30, 900, 285));
        sper = new QLineEdit(this);
        sper->setObjectName(QStringLiteral("sper"));
        sper->setGeometry(rect(1020, kRenameTop, 2040, 345));
        // The module stores ten characters of codes 32..127.
        sper->setMaxLength(kNameLength);
        sper->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7F]{0,10}")), sper));
        SSCommand2 = new QPushButton(QStringLiteral("Rename"), this);
        SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
        SSCommand2->setGeometry(rect(3180, kRenameTop - 15, 1020, 375));
        // Only oks is the default button, so Return in the rename box writes rather than renames.
        SSCommand2->setAutoDefault(false);
        SSCommand2->installEventFilter(this);
        connect(SSCommand2, &QPushButton::clicked, this, &WriteDialog::rename);
        buttonsTop = kRenameTop + 540;
    }

    Verify = new QCheckBox(QStringLiteral("Verify"), this);
    Verify->setObjectName(QStringLiteral("Verify"));
    Verify->setToolTip(QStringLiteral("Read the location back after the write and compare"));
    Verify->setGeometry(rect(120, buttonsTop + 60, 1500, 300));
    // A user's toggle goes straight to UserWrites without waiting for OK.
    connect(Verify, &QCheckBox::toggled, this, [this](bool on) {
        if (s_.refreshing()) return;
        writes_.setVerifyEnabled(on);
    });

    oks = new QPushButton(QStringLiteral("OK"), this);
    oks->setObjectName(QStringLiteral("oks"));
    oks->setGeometry(rect(1740, buttonsTop, 1140, 405));
    oks->setDefault(true);
    connect(oks, &QPushButton::clicked, this, &WriteDialog::ok);

    scl = new QPushButton(QStringLiteral("Cancel"), this);
    scl->setObjectName(QStringLiteral("scl"));
    scl->setGeometry(rect(3060, buttonsTop, 1140, 405));
    scl->setAutoDefault(false);
    connect(scl, &QPushButton::clicked, this, &WriteDialog::cancel);
    InstallPlayerKeys(this, s_);

    // The effect dialog has no timer; the mix dialog's never runs.
    if (kind_ != UserItemKind::Effects) {
        Timer1.setObjectName(QStringLiteral("Timer1"));
        Timer1.setParent(this);
    }
    // One tick every 100 ms; tick passes the running count to programFollowUpTick.
    Timer1.setInterval(100);
    if (kind_ == UserItemKind::Program)
        connect(&Timer1, &QTimer::timeout, this, &WriteDialog::tick);

    setFixedSize(twips::size(kWidth, buttonsTop + 405 + 180));
    // Program and mix dialogs replace this title on each refill; the effect dialog keeps it.
    setWindowTitle(QStringLiteral("Write Effect to OX"));
}

// Returns -1 when the list has no current row, and ok then does nothing.
int WriteDialog::location() const { return Combo1->currentRow(); }

QString WriteDialog::currentName() const
{
    // The effect dialog shows the program's name, as its list entries do.
    const auto& name = kind_ == UserItemKind::Mix ? s_.Mix.MixName : s_.Program.ProgramName;
    return DisplayName(NameText(name)).trimmed();
}

QString WriteDialog::entry(int location) const
{
    if (kind_ == UserItemKind::Mix)
        return DisplayName(names_.mixName(location, kUserBank));
    if (kind_ == UserItemKind::Program)
        return DisplayName(names_.programName(location, kUserBank));
    // Effect locations are listed under the program name of the same user location, with a suffix.
    return DisplayName(names_.programName(location, kUserBank)) + QStringLiteral("- FX");
}

void WriteDialog::refreshNames()
{
    // Only the text changes, so the current row and scroll position survive.
    for (int i = 0; i < Combo1->count(); ++i)
        Combo1->item(i)->setText(entry(i));
}

void WriteDialog::refill()
{
    // Held for the whole refill, so the Verify handler, which returns while s_.refreshing(), does
    // not treat the setChecked below as a user change.
    RefreshGuard guard(s_);
    // The user bank: these are the locations a write changes.
    Combo1->clear();
    const int count = UserLocationCount(kind_);
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << entry(i);
    Combo1->addItems(entries);
    int selected = 0;
    switch (kind_) {
    case UserItemKind::Program: {
        // The current channel is clamped into 0..15 before it indexes MixChannel, and that
        // channel's mix entry gives the row; for example, CurrentChannel 3 shows "Chn: 4".
        const int ch = std::clamp(s_.CurrentChannel, 0, 15);
        selected = s_.Mix.MixChannel[static_cast<std::size_t>(ch)][13];
        setWindowTitle(QStringLiteral("Write Program Chn: ") + QString::number(ch + 1) + QStringLiteral(" : ") +
                       currentName() + QStringLiteral(" to OX"));
        break;
    }
    case UserItemKind::Mix:
        selected = s_.CurrentMix.number;
        setWindowTitle(QStringLiteral("Write Mix : ") + currentName() + QStringLiteral(" to OX"));
        break;
    case UserItemKind::Effects:
        break;
    }
    // A stored number beyond the list selects the last row and a negative one selects the first;
    // the effect dialog always starts on row 0.
    Combo1->setCurrentRow(std::clamp(selected, 0, count - 1));
    Combo1->scrollToItem(Combo1->currentItem(), QAbstractItemView::PositionAtCenter);
    if (sper)
        sper->setText(currentName());
    Verify->setChecked(writes_.verifyEnabled());
    // A follow-up left from an earlier showing is dropped, so the timer runs only after a new
    // store.
    ticks_ = 0;
    Timer1.stop();
    oks->setFocus();
}

void WriteDialog::showEvent(QShowEvent* e)
{
    refill();
    // Centred on the primary screen's free area; without a screen, the position is left as Qt
    // gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreOn(*this, screen->availableGeometry());
    QDialog::showEvent(e);
}

void WriteDialog::ok()
{
    const int l = location();
    // With no row selected OK does nothing; the dialog closes only through onStored, tick or
    // cancel.
    if (l < 0)
        return;
    switch (kind_) {
    case UserItemKind::Program:
        writes_.writeProgram(l);
        break;
    case UserItemKind::Mix:
        // The mix write takes the rename box's text with it; program and effect writes take only
        // the location.
        writes_.writeMix(l, sper->text());
        break;
    case UserItemKind::Effects:
        writes_.writeEffects(l);
        break;
    }
}

void WriteDialog::cancel()
{
    Timer1.stop();
    ticks_ = 0;
    // The timer stops and the counter clears before UserWrites hears the cancel, so tick cannot
    // accept the dialog afterwards.
    writes_.cancel(kind_);
    QDialog::reject();
}

void WriteDialog::reject() { cancel(); }

void WriteDialog::rename()
{
    // The effect dialog has no rename box, so a direct call there returns at once.
    if (!sper)
        return;
    if (kind_ == UserItemKind::Program)
        writes_.renameProgram(sper->text());
    else
        writes_.renameMix(sper->text());
}

void WriteDialog::onStored(UserItemKind kind, int, bool followUp)
{
    // Several dialogs share one UserWrites; a store of another kind, or one arriving while this
    // dialog is hidden, is ignored.
    if (kind != kind_ || !isVisible())
        return;
    // A follow-up keeps the dialog open and counts ticks from 0 until tick closes it.
    if (followUp) {
        ticks_ = 0;
        Timer1.start();
        return;
    }
    accept();
}

void WriteDialog::tick()
{
    ++ticks_;
    // UserWrites decides from the count when the follow-up is over; until then the timer keeps
    // firing.
    if (!writes_.programFollowUpTick(ticks_))
        return;
    Timer1.stop();
    ticks_ = 0;
    accept();
}

void WriteDialog::keyPressEvent(QKeyEvent* e)
{
    // Escape reaches reject and so cancel; Return and Enter press the default OK button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QDialog::keyPressEvent(e);
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void WriteDialog::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are swallowed like presses, so none reach the parent.
    e->accept();
}

}  // namespace tonesmith
