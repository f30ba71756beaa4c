// The MIDI monitor, the set-up window's entry and the troubleshooting window with its check.

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"
#include "shell/midi_setup_window.h"
#include "troubleshoot/midi_monitor_window.h"
#include "troubleshoot/trouble_check.h"
#include "troubleshoot/troubleshooting_window.h"
#include "widgets/bring_to_front.h"

namespace tonesmith {

namespace {

// The check sees the ports as the set-up window shows them and presses its "Start" for a fix.
class SetupWindowPorts : public TroubleCheck::Ports {
public:
    explicit SetupWindowPorts(MidiSetupWindow* setup) : setup_(setup) {}
    bool inputSelected() const override { return setup_->cbi(1)->currentIndex() >= 0; }
    bool outputSelected() const override { return setup_->cbo(0)->currentIndex() >= 0; }
    bool inputEnabled() const override { return setup_->che(1)->isChecked(); }
    bool outputEnabled() const override { return setup_->chea(0)->isChecked(); }
    QString inputName() const override { return setup_->cbi(1)->currentText(); }
    QString outputName() const override { return setup_->cbo(0)->currentText(); }
    void enableAndStart(bool input) override
    {
        (input ? setup_->che(1) : setup_->chea(0))->setChecked(true);
        setup_->start_midi();
    }

private:
    MidiSetupWindow* setup_;
};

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
    trouble->setPorts(std::make_unique<SetupWindowPorts>(setup));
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
