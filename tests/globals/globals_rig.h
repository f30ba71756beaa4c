#pragma once
// The global settings window on the in-process simulator, its dialogs answered by the test; every
// message the simulated module receives is logged.

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "codec/sysex_message.h"
#include "globals/globals_window.h"
#include "midi/midi_system.h"
#include "program_editor/sound_controls.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/slider_track.h"
#include "widgets/twips.h"

namespace tonesmith::test {

struct GlobalsRig : SimulatorRig {
    std::vector<SysexMessage> received; // by the simulated module
    bool answerGlobalRequests = true;
    std::unique_ptr<GlobalsWindow> window;

    // The dialogs: the path each file dialog gives (empty: cancelled) and the messages shown.
    QString savePath;
    QString loadPath;
    int saveAsked = 0;
    int loadAsked = 0;
    QStringList messages;

    explicit GlobalsRig(std::uint32_t seed = 7, bool withWindow = true)
    {
        start(seed, [this](const MidiBytes& bytes) {
            for (const SysexMessage& m : SplitSysex(bytes))
                received.push_back(m);
            return answerGlobalRequests || SysexMessage(bytes) != GlobalRequest();
        });
        session.WorkMode = WorkMode::MixProgramEdit;
        if (withWindow) makeWindow();
    }

    void makeWindow()
    {
        window = std::make_unique<GlobalsWindow>(session, midi->senders());
        GlobalsWindow::Dialogs d;
        d.savePath = [this](QWidget*) {
            ++saveAsked;
            return savePath;
        };
        d.loadPath = [this](QWidget*) {
            ++loadAsked;
            return loadPath;
        };
        d.message = [this](const QString& text, QWidget*) { messages << text; };
        window->setDialogs(d);
    }

    int simEntry(int entry) { return sim().model().globalEntry(entry); }

    // Asks the module for its globals and waits until they are decoded.
    void loadGlobals()
    {
        QSignalSpy decoded(&session, &Session::globalsChanged);
        midi->link().RequestDump(static_cast<int>(RequestKind::Global));
        QTRY_VERIFY(decoded.count() > 0);
    }

    // Parameter edits the module received since the last clear.
    std::vector<std::string> edits() const
    {
        std::vector<std::string> out;
        for (const SysexMessage& m : received)
            if (m.opcode() == opcode::ParameterEdit) out.push_back(m.toHex());
        return out;
    }

    template<class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
};

// Drags a slider track of the window as a person would, to the first pointer position that
// gives `value`; false when no pixel of the track does.
inline bool DragTrackTo(widgets::SliderTrack* track, int minimum, int maximum, int value)
{
    using namespace sound_controls;
    for (int x = 0; x < track->width(); ++x) {
        const int d = x * twips::kPerPixel - kPointerOffsetTwips;
        if (SliderValue(Kind::EnvelopeTime, minimum, maximum, d) != value) continue;
        const QPoint at(x, track->height() / 2);
        QTest::mousePress(track, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), track->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(track, &move);
        QTest::mouseRelease(track, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

} // namespace tonesmith::test
