/*
 * Builds the receive progress dialog in twips geometry and wires it to the signals of UserBanks.
 * progressStarted sets the bar's range, progressChanged moves the bar, and receiveStatus fills the
 * status panel. progressDone closes a visible window as accepted. "Start" reads the tag that
 * open() set to choose a library bank receive or the first step of a dump-all. "Cancel" stops a
 * running receive and closes the window only when nothing is receiving. Start stays disabled while
 * a receive runs or dump-all steps 1..4 are pending.
 */
#include "transfer/bank_receive_window.h"

#include <QProgressBar>
#include <QPushButton>

#include "session/session.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/help_key.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

namespace tonesmith {

BankReceiveWindow::BankReceiveWindow(Session& session, UserBanks& banks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      session_(session),
      banks_(banks),
      pbar_(new QProgressBar(this)),
      StaText_(new widgets::PanelLabel(QString(), this)),
      SStart_(new QPushButton(QStringLiteral("Start"), this)),
      SSCommand1_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("RecPss"));
    InstallHelpKey(this, session_);
    setFixedSize(twips::size(5400, 1560));
    pbar_->setObjectName(QStringLiteral("pbar"));
    pbar_->setGeometry(twips::rect(150, 150, 5100, 300));
    // The range is 0..127 until progressStarted reports the real maximum.
    pbar_->setRange(0, 127);
    pbar_->setValue(0);
    pbar_->setTextVisible(false);
    StaText_->setObjectName(QStringLiteral("StaText"));
    StaText_->setGeometry(twips::rect(150, 570, 5100, 360));
    StaText_->setBevel(widgets::PanelLabel::Bevel::Sunken);
    StaText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SStart_->setObjectName(QStringLiteral("SStart"));
    SStart_->setGeometry(twips::rect(1380, 1050, 1200, 375));
    SSCommand1_->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1_->setGeometry(twips::rect(2820, 1050, 1200, 375));
    // Neither button becomes the default on focus, so Enter does not press Start or Cancel.
    SStart_->setAutoDefault(false);
    SSCommand1_->setAutoDefault(false);

    connect(SStart_, &QPushButton::clicked, this, &BankReceiveWindow::start);
    connect(SSCommand1_, &QPushButton::clicked, this, &BankReceiveWindow::cancel);
    connect(&banks_, &UserBanks::progressStarted, this, [this](int maximum) {
        pbar_->setRange(0, maximum);
        updateControls();
    });
    connect(&banks_, &UserBanks::progressChanged, pbar_, &QProgressBar::setValue);
    connect(&banks_, &UserBanks::progressDone, this, [this] {
        updateControls();
        // Only a shown window closes. For a dump-all opened through exec(), this ends the modal
        // loop and open() returns.
        if (isVisible())
            done(QDialog::Accepted);
    });
    // Indented one blank from the panel's bevel, as the editor's other status panels are.
    connect(&banks_, &UserBanks::receiveStatus, StaText_, [this](const QString& text) {
        // Empty text stays empty, so clearing the panel leaves no lone blank in it.
        StaText_->setText(text.isEmpty() ? text : QLatin1Char(' ') + text);
    });
    connect(&banks_, &UserBanks::receiveStopped, this, &BankReceiveWindow::updateControls);
    connect(&banks_, &UserBanks::bankReceived, this, &BankReceiveWindow::updateControls);
    updateControls();
}

void BankReceiveWindow::open(const QString& tag)
{
    setTag(tag);
    updateControls();
    // A dump-all runs modal and open() returns only when the window closes; every other tag shows
    // it modeless and raised.
    if (tag_ == kDumpAll) {
        exec();
        return;
    }
    setModal(false);
    ShowRaised(this);
}

void BankReceiveWindow::start()
{
    // Both flags are reset on every start, so a previous dump-all's KeepProgressWindow does not
    // carry into a library receive.
    banks_.BankReceiveFromLibrary = false;
    banks_.KeepProgressWindow = false;
    if (tag_ == kProgramLibrary || tag_ == kMixLibrary || tag_ == kEffectLibrary) {
        banks_.BankReceiveFromLibrary = true;
        StaText_->setText(QString());
        banks_.ReceiveBank(tag_ == kProgramLibrary ? BankKind::Programs
                           : tag_ == kMixLibrary   ? BankKind::Mixes
                                                   : BankKind::Effects);
    } else if (tag_ == kDumpAll) {
        banks_.KeepProgressWindow = true;
        // Step 1 marks a dump-all in progress, which updateControls and DumpAllManager count as
        // busy, and starts with the program bank.
        banks_.DumpAllStep = 1;
        StaText_->setText(QString());
        banks_.ReceiveProgramBank();
    }
    // With any other tag, Start receives nothing and only refreshes the button.
    updateControls();
}

void BankReceiveWindow::cancel()
{
    // A receive that runs stops and the window stays, naming what did not arrive; a second
    // "Cancel" closes it.
    if (banks_.receiving()) {
        banks_.CancelReceive();
        updateControls();
        return;
    }
    // With nothing receiving, CancelReceive is still called before the dialog closes as rejected.
    banks_.CancelReceive();
    done(QDialog::Rejected);
}

void BankReceiveWindow::reject() { cancel(); }

void BankReceiveWindow::updateControls()
{
    // Busy covers both a receive in flight and the gaps between dump-all steps 1..4, when no
    // receive may be running.
    const bool busy = banks_.receiving() || (banks_.DumpAllStep >= 1 && banks_.DumpAllStep <= 4);
    SStart_->setEnabled(!busy);
}

}  // namespace tonesmith
