// The MIDI monitor, the set-up window's entry and the troubleshooting window with its check.

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include <memory>

#include "main_window/main_window.h"
#include "main_window/main_window_wiring.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/midi_setup_window.h"
#include "troubleshoot/midi_monitor_window.h"
#include "troubleshoot/trouble_check.h"
#include "troubleshoot/troubleshooting_window.h"
#include "widgets/bring_to_front.h"

namespace tonesmith {

namespace {

// The check sees the ports as the set-up window shows them and presses its "Start" for a fix.
TroubleCheck::Ports SetupWindowPorts(MidiSetupWindow* setup)
{
    TroubleCheck::Ports ports;
    ports.inputSelected = [setup] { return setup->cbi(1)->currentIndex() >= 0; };
    ports.outputSelected = [setup] { return setup->cbo(0)->currentIndex() >= 0; };
    ports.inputEnabled = [setup] { return setup->che(1)->isChecked(); };
    ports.outputEnabled = [setup] { return setup->chea(0)->isChecked(); };
    ports.inputName = [setup] { return setup->cbi(1)->currentText(); };
    ports.outputName = [setup] { return setup->cbo(0)->currentText(); };
    ports.enableAndStart = [setup](bool input) {
        (input ? setup->che(1) : setup->chea(0))->setChecked(true);
        setup->start_midi();
    };
    return ports;
}

}  // namespace

void WireTroubleshooting(const MainWiring& w, MidiSetupWindow* setup)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    // The MIDI monitor, made on first use; while it is shown the ports record what crosses them.
    auto monitor = std::make_shared<QPointer<MidiMonitorWindow>>();
    auto openMonitor = [monitor, window, &session, &midi = w.midi] {
        if (!*monitor) *monitor = new MidiMonitorWindow(session, midi.registry().traffic(), window);
        (*monitor)->open();
    };
    window->registerWindow(window_key::MidiMonitor, openMonitor);
    if (!setup) return;

    window->registerWindow(window_key::MidiSetup, [setup] {
        BringToFront(setup);
    });
    // The troubleshooting window, made on first use.
    auto* trouble = new TroubleCheck(session, window);
    trouble->setObjectName(QStringLiteral("TroubleCheck"));
    trouble->setPorts(SetupWindowPorts(setup));
    setup->setTroubleshootingOpener([window, trouble, openMonitor, &session] {
        auto* troubl = window->findChild<TroubleshootingWindow*>(QStringLiteral("Troubl"));
        if (!troubl) {
            troubl = new TroubleshootingWindow(session, *trouble, window);
            troubl->setMonitorOpener(openMonitor);
        }
        troubl->open();
    });
}

}  // namespace tonesmith
