/*
 * Runs the communication check as a small state machine over Session::TroubleState. start checks
 * port selection and then enabling, requests the global dump, and arms a single-shot two-second
 * timer. A globalsChanged from the session while waiting_ is set ends the wait with the OK verdict
 * and, when asked for, the settings report. Each report question sets TroubleState before asking,
 * so a "yes" through solve applies that question's fix. The timer only shows the checklist and
 * leaves waiting_ set, so a late dump still gives the verdict.
 */
#include "troubleshoot/trouble_check.h"

#include <QTimer>

#include "midi/midi_link.h"
#include "midi/senders.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "troubleshoot/trouble_report.h"

namespace tonesmith {

namespace {

QStringList Lines(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

TroubleCheck::TroubleCheck(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kWaitMs);
    connect(timer_, &QTimer::timeout, this, &TroubleCheck::timedOut);
    // Any global dump while a check or report waits answers it, a late one too.
    connect(&s_, &Session::globalsChanged, this, [this] {
        if (waiting_) globalsArrived();
    });
}

bool TroubleCheck::transferRunning(const Session& session)
{
    // A transfer counts as running in chain mode, in write-verify mode, or in any mode from
    // ProgramBank upward except Off.
    const int mode = session.ReceiveMode;
    return MidiLink::isChainMode(mode) || mode == receive_mode::WriteVerify
        || (mode >= receive_mode::ProgramBank && mode != receive_mode::Off);
}

void TroubleCheck::start()
{
    if (transferRunning()) {
        emit status(QStringLiteral(" A transfer is running - check again when it ends."));
        return;
    }
    // A fix's re-check starts afresh; it never runs inside the check that asked.
    timer_->stop();
    waiting_ = false;
    reportAsked_ = false;
    s_.TroubleState = kChecking;
    emit verdict(QStringLiteral(" NO COMMUNICATION!"));

    // Without ports_ every test reads false, so the check stops at "not selected".
    auto is = [this](bool (Ports::*shown)() const) { return ports_ && (ports_.get()->*shown)(); };
    // A missing selection ends the check: ask_'s answer is ignored, the window closes and no
    // request is sent. The input question is modal and the output question is not.
    if (!is(&Ports::inputSelected)) {
        s_.TroubleState = kInputNotSelected;
        if (ask_)
            ask_({QStringLiteral("Midi IN Interface not selected in Midi Setup!"), QString(),
                     QStringLiteral("Select Midi IN Interface OX is connected to.")},
                true);
        emit closeWindow();
        return;
    }
    if (!is(&Ports::outputSelected)) {
        s_.TroubleState = kOutputNotSelected;
        if (ask_)
            ask_({QStringLiteral("Midi OUT Interface not selected in Midi Setup!"), QString(),
                     QStringLiteral("Select Midi OUT Interface OX is connected to.")},
                false);
        emit closeWindow();
        return;
    }
    // "Yes" runs solve, which enables the port and restarts. "No", or no ask_, goes on to the next
    // test and still requests the globals.
    if (!is(&Ports::inputEnabled)) {
        s_.TroubleState = static_cast<int>(TroubleFix::EnableInput);
        if (ask_
            && ask_({QStringLiteral("Midi IN Interface not enabled in Midi Setup!"), QString(),
                        QStringLiteral("Enable Midi IN?")},
                true)) {
            solve();
            return;
        }
    }
    if (!is(&Ports::outputEnabled)) {
        s_.TroubleState = static_cast<int>(TroubleFix::EnableOutput);
        if (ask_
            && ask_({QStringLiteral("Midi OUT Interface not enabled in Midi Setup!"), QString(),
                        QStringLiteral("Enable Midi OUT?")},
                true)) {
            solve();
            return;
        }
    }
    waitForGlobals();
}

void TroubleCheck::reportGlobalSettings()
{
    if (transferRunning()) {
        emit status(QStringLiteral(" A transfer is running - check again when it ends."));
        return;
    }
    timer_->stop();
    // The same state is left by a start whose "Enable Midi OUT?" question was declined, so that
    // check's answer also brings the report.
    s_.TroubleState = static_cast<int>(TroubleFix::EnableOutput);
    reportAsked_ = true;
    waitForGlobals();
}

void TroubleCheck::waitForGlobals()
{
    waiting_ = true;
    emit busy(true);
    timer_->start();
    s_.ReceiveMode = receive_mode::Normal;
    // Sent without the link's own time-out: the two-second wait here is the one that reports.
    if (s_.Link) {
        s_.Link->SetSysexDelivery(true);
        // When RequestMessage gives nothing, no request is sent but the timer still runs, so the
        // checklist appears after the wait.
        if (const auto request = RequestMessage(RequestKind::Global)) s_.Link->SendSysex(*request);
    }
}

void TroubleCheck::globalsArrived()
{
    timer_->stop();
    waiting_ = false;
    emit hideChecklist();
    emit verdict(QStringLiteral(" COMMUNICATION OK"));
    // busy(false) comes only after runReport, and that includes its modal questions and their
    // fixes.
    if (reportAsked_ || s_.TroubleState == static_cast<int>(TroubleFix::EnableOutput)) runReport();
    emit busy(false);
}

void TroubleCheck::timedOut()
{
    // The wait goes on: a late answer still says the module is there.
    const QString input = ports_ ? ports_->inputName() : QString();
    const QString output = ports_ ? ports_->outputName() : QString();
    emit checklist(Lines(NoCommunicationChecklist(input.toStdString(), output.toStdString())));
    emit busy(false);
}

void TroubleCheck::runReport()
{
    reportAsked_ = false;
    // entry reads a byte of the last global dump at the given index; solve writes back to the same
    // indices 13 and 17.
    const auto entry = [this](int i) { return static_cast<int>(s_.Globals[static_cast<std::size_t>(i)]); };
    GlobalSettingsSeen seen;
    seen.programSelect = entry(13);
    seen.mixGroup = entry(16);
    seen.generalMidi = entry(17);
    seen.transmitChannel = s_.Settings.GlobalTransmitChannel;
    seen.programSelectByHand = s_.Settings.ProgramSelectByHand != 0;
    const GlobalSettingsReport r = ReportGlobalSettings(seen);
    emit report(Lines(r.lines));
    for (const TroubleQuestion& q : r.questions) {
        s_.TroubleState = static_cast<int>(q.fix);
        if (ask_ && ask_({QString::fromStdString(q.text)}, true)) solve();
    }
}

void TroubleCheck::solve()
{
    // The two enable fixes restart the whole check, while the parameter fixes send one global
    // change and do not. The program-select change is sent only when ProgramSelectByHand is 0.
    // kIdle, kChecking and the not-selected states fall to default and do nothing.
    switch (s_.TroubleState) {
    case static_cast<int>(TroubleFix::EnableInput):
        if (ports_) ports_->enableAndStart(true);
        start();
        break;
    case static_cast<int>(TroubleFix::EnableOutput):
        if (ports_) ports_->enableAndStart(false);
        start();
        break;
    case static_cast<int>(TroubleFix::GeneralMidiOff):
        if (s_.Send) s_.Send->SetGlobalParam(17, 0);
        break;
    case static_cast<int>(TroubleFix::ProgramSelectOn):
        if (s_.Settings.ProgramSelectByHand == 0 && s_.Send) s_.Send->SetGlobalParam(13, 1);
        break;
    case static_cast<int>(TroubleFix::TransmitChannelOne):
        s_.Settings.GlobalTransmitChannel = 0;
        WriteSettings(s_);
        break;
    default:
        break;
    }
}

void TroubleCheck::stop()
{
    // Clearing waiting_ makes a later dump give no verdict.
    timer_->stop();
    waiting_ = false;
    reportAsked_ = false;
    emit busy(false);
}

} // namespace tonesmith
