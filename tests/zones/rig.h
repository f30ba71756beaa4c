#pragma once
// The whole main window on the in-process simulator, as at start (mix mode, channel 1's program
// shown), with every SysEx message the module receives logged and a controller keyboard on the
// keyboard input.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "main_window/main_window.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "midi/simulator_backend.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"

namespace tonesmith::test {

struct Rig : SimulatorRig {
    std::vector<std::string> sent; // SysEx to the module, as hex text
    std::unique_ptr<MainWindow> window;

    Rig()
    {
        session.Settings.ModelChoice = "2";
        session.Settings.KeyboardInEnabled = true;
        start(7, [this](const MidiBytes& bytes) {
            if (!bytes.empty() && bytes.front() == 0xF0) sent.push_back(hex(bytes));
            return true;
        });
        window.reset(BuildMainWindow(session, *midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            window->programStrip()->isVisible() && session.ChannelProgramDump[0].size() == 408, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(session.Mix, sim().model().editMixData(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(session.Program, sim().model().editProgramData(1), 5000);
    }
    ~Rig()
    {
        if (window) window->close();
    }

    static std::string hex(const std::vector<std::uint8_t>& bytes)
    {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (std::uint8_t b : bytes) {
            if (!out.empty()) out += ' ';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        return out;
    }

    MixData simMix() { return sim().model().editMixData(); }
    int simMixField(int channel, int field)
    {
        return simMix().MixChannel[static_cast<std::size_t>(channel)][static_cast<std::size_t>(field)];
    }
    EditHistory& history() { return midi->history(); }
    Senders& send() { return midi->senders(); }
    template<class T> T* find(const QString& name) { return window->findChild<T*>(name); }
    // What reached the module since the last call.
    std::vector<std::string> takeSent()
    {
        QTest::qWait(30);
        return std::exchange(sent, {});
    }
    // A key played on the controller keyboard.
    void play(int note, int velocity)
    {
        QSignalSpy forwarded(&session, &Session::noteForwarded);
        midi->link().keyboardIn()->post({0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)});
        QVERIFY(forwarded.wait(3000));
    }
};

inline void mouseMove(QWidget* w, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Press, move through `xs`, release: a drag on a bar with one button.
inline void drag(QWidget* w, Qt::MouseButton button, const QList<int>& xs)
{
    const int y = w->height() / 2;
    QTest::mousePress(w, button, {}, QPoint(xs.first(), y));
    for (int x : xs)
        mouseMove(w, QPoint(x, y), button);
    QTest::mouseRelease(w, button, {}, QPoint(xs.last(), y));
}

} // namespace tonesmith::test
