// The joystick window driven as a person would against the simulated module: the pad per button,
// Auto Reset, the aftertouch and bend releases, assignments, "joycnt.ini", the PC joystick through
// a scripted axis source and through an SDL virtual game controller, and the ways to open it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>

#include <memory>
#include <string_view>

#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "perform/controller_names_file.h"
#include "perform/joystick_window.h"
#include "perform/key_player.h"
#include "perform/pc_joystick.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "support/simulator_rig.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/velocity_meter.h"

using namespace tonesmith;
using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<Bytes>;

namespace {

// Simulator rig set up for playing: output goes to port 0, SysEx input is off, and a KeyPlayer on
// the session makes the window's keys sound. PlayChannel 2 is MIDI channel 3, so every expected
// status byte ends in nibble 2 (0xB2, 0xD2, 0xE2).
struct Rig : test::SimulatorRig {
    std::unique_ptr<KeyPlayer> player;

    Rig()
    {
        session.Settings.SysexInEnabled = false; // playing only sends
        session.Settings.OutPort = 0;
        start(1);
        player = std::make_unique<KeyPlayer>(session);
        session.PlayChannel = 2; // channel 3: B2, D2, E2
    }
    // Returns the channel messages the simulated module has received since the last call and
    // clears them, so each check sees only what its own step sent.
    Messages take()
    {
        Messages out = sim().channelMessages();
        sim().clearChannelMessages();
        return out;
    }
};

// A scripted stick: tests set `state` and poll.
class ScriptedSource : public AxisSource {
public:
    // This state lives outside the source because the window takes ownership of the source while
    // the test keeps this shared pointer to steer it. It holds the reading that read() returns, a
    // start failure text and a count of start calls.
    struct Shared {
        AxisState state;
        QString failure;
        int starts = 0;
    };
    explicit ScriptedSource(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { }
    // Each call is counted. An empty failure text means success; any other text is handed back as
    // the reason.
    bool start(QString& reason) override
    {
        ++shared_->starts;
        reason = shared_->failure;
        return shared_->failure.isEmpty();
    }
    AxisState read() override { return shared_->state; }

private:
    std::shared_ptr<Shared> shared_;
};

// Builds and sends the mouse event directly, so a step can give both the button that changed and
// the buttons still held after it, which the multi-button pad steps need.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Finds a child by object name and stops the whole run with qFatal when it is absent, so a renamed
// widget fails loudly instead of crashing on null.
template<typename T> T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found) qFatal("no %s", name);
    return found;
}

// Drags a fader's thumb to the top (its maximum) and lets go.
void dragFaderToTop(widgets::Fader* f, bool release = true)
{
    // Pressing at mid-height and then moving to y 0 drives the thumb to its maximum. With release
    // false, the caller checks the held state and sends the release itself.
    mouse(f, QEvent::MouseButtonPress, {f->width() / 2, f->height() / 2}, Qt::LeftButton, Qt::LeftButton);
    mouse(f, QEvent::MouseMove, {f->width() / 2, 0}, Qt::NoButton, Qt::LeftButton);
    if (release) mouse(f, QEvent::MouseButtonRelease, {f->width() / 2, 0}, Qt::LeftButton, Qt::NoButton);
}

Bytes cc(int controller, int value)
{
    // A control change on channel 3 (status 0xB2), matching the rig's PlayChannel.
    return {0xB2, std::uint8_t(controller), std::uint8_t(value)};
}

} // namespace

// Each slot builds its own rig or session and its own window, so nothing carries over between
// slots.
class JskTest : public QObject {
    Q_OBJECT
private slots:
    void padDrivesTheAxesPerButton();
    void aftertouchAndBendReleaseOnce();
    void assignmentsAndLabels();
    void controllerNamesFile();
    void activationAndUnload();
    void rightClickMenuAndKeys();
    void pcJoystickThroughTheInterface();
    void pcJoystickFailureDisablesTheBox();
    void virtualGameController();
    void everyWayOpensIt();
};

void JskTest::padDrivesTheAxesPerButton()
{
    struct Step {
        QEvent::Type type;
        int x, y; // pad values
        Qt::MouseButton button;
        Qt::MouseButtons held; // after the event
    };
    struct Case {
        const char* what;
        bool autoReset;
        std::vector<Step> steps;
        Messages expected;
    };
    constexpr auto L = Qt::LeftButton;
    constexpr auto R = Qt::RightButton;
    constexpr auto press = QEvent::MouseButtonPress;
    constexpr auto move = QEvent::MouseMove;
    constexpr auto up = QEvent::MouseButtonRelease;
    // The left button drives Y, sent as CC 7, and the right button drives X, sent as CC 10. In the
    // first case the move to 40,90 changes only X, which the left button does not follow, so
    // nothing goes out. In the last case releasing R resets both axes, and the later L release
    // adds no messages.
    const Case cases[] = {
        {"left: Y follows, sends only on a change; released without Auto Reset it stays", false,
            {{press, 20, 90, L, L}, {move, 40, 90, Qt::NoButton, L}, {move, 40, 100, Qt::NoButton, L},
                {up, 40, 100, L, {}}},
            {cc(7, 90), cc(7, 100)}},
        {"right: X follows; Auto Reset sets it back to 0", true,
            {{press, 30, 10, R, R}, {move, 127, 10, Qt::NoButton, R}, {up, 127, 10, R, {}}},
            {cc(10, 30), cc(10, 127), cc(10, 0)}},
        {"both buttons: both follow, releasing either resets both", true,
            {{press, 50, 60, L, L}, {press, 50, 60, R, L | R}, {move, 70, 80, Qt::NoButton, L | R}, {up, 70, 80, R, L},
                {up, 70, 80, L, {}}},
            {cc(7, 60), cc(10, 50), cc(7, 80), cc(10, 70), cc(7, 0), cc(10, 0)}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.session.AutoReset = c.autoReset;
        JoystickWindow w(rig.session);
        w.show();
        JoystickPad* pad = w.pad();
        for (const Step& s : c.steps)
            mouse(pad, s.type, pad->pointOf(s.x, s.y), s.button, s.held);
        QVERIFY2(rig.take() == c.expected, c.what);
        // After every case the pad's cross must sit at the two slider values, with X taken from
        // AxisSlider_1 and Y from AxisSlider_0.
        QVERIFY2(pad->cross()
                == QPoint(child<widgets::Fader>(w, "AxisSlider_1")->value(),
                    child<widgets::Fader>(w, "AxisSlider_0")->value()),
            c.what);
    }

    // A picture mid-drag, both buttons down.
    Rig rig;
    JoystickWindow w(rig.session);
    w.show();
    // Pressing L and then R at the same point sends Y 40 first, then X 88 when the second button
    // joins.
    mouse(w.pad(), press, w.pad()->pointOf(88, 40), L, L);
    mouse(w.pad(), press, w.pad()->pointOf(88, 40), R, L | R);
    test::SaveShot(&w, QStringLiteral("jsk_mid_drag.png"));
    QCOMPARE(rig.take(), (Messages {cc(7, 40), cc(10, 88)}));
}

void JskTest::aftertouchAndBendReleaseOnce()
{
    Rig rig;
    JoystickWindow w(rig.session);
    w.show();
    auto* at = child<widgets::Fader>(w, "AftertouchSlider");
    auto* atLabel = child<widgets::PanelLabel>(w, "AftertouchLabel");
    auto* bend = child<widgets::Fader>(w, "BendSlider");
    auto* bendLabel = child<widgets::PanelLabel>(w, "BendLabel");
    QCOMPARE(bend->value(), 64);
    QVERIFY2(rig.take().empty(), "loading sends nothing");

    // This drag is not released. Intermediate values may go out while the thumb moves, so only the
    // last message, aftertouch 127, is checked.
    dragFaderToTop(at, false);
    QCOMPARE(atLabel->text(), QStringLiteral("AT: 127"));
    Messages held = rig.take();
    QVERIFY(!held.empty());
    QCOMPARE(held.back(), (Bytes {0xD2, 127}));
    mouse(at, QEvent::MouseButtonRelease, {at->width() / 2, 0}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(rig.take(), (Messages {{0xD2, 0}}));
    QCOMPARE(at->value(), 0);
    QCOMPARE(atLabel->text(), QString());

    dragFaderToTop(bend, false);
    // The bend label counts from the centre, so slider 127 minus 64 shows 63. The pitch bend bytes
    // are LSB 0 then MSB 127.
    QCOMPARE(bendLabel->text(), QStringLiteral("PB: 63"));
    QCOMPARE(rig.take().back(), (Bytes {0xE2, 0, 127}));
    mouse(bend, QEvent::MouseButtonRelease, {bend->width() / 2, 0}, Qt::LeftButton, Qt::NoButton);
    // On release the bend goes back to 64, sent as LSB 0, MSB 64, which is the centre value.
    QCOMPARE(rig.take(), (Messages {{0xE2, 0, 64}}));
    QCOMPARE(bend->value(), 64);
    QCOMPARE(bendLabel->text(), QString());
    // A click that leaves the bend where it is still sends its one release.
    mouse(bend, QEvent::MouseButtonRelease, {bend->width() / 2, 0}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(rig.take(), (Messages {{0xE2, 0, 64}}));
}

void JskTest::assignmentsAndLabels()
{
    Rig rig;
    JoystickWindow w(rig.session);
    w.show();
    auto* xPanel = child<widgets::PanelLabel>(w, "Assign_1");
    auto* yPanel = child<widgets::PanelLabel>(w, "Assign_0");
    // With nothing chosen, the panels show the defaults, CC 10 for X and CC 7 for Y, named from
    // the built-in list.
    QCOMPARE(xPanel->text(), QStringLiteral("X-CC 10:Pan"));
    QCOMPARE(yPanel->text(), QStringLiteral("Y-CC 7:Volume"));

    // A click on a value label cycles its slider: 0 -> 63 -> 127 -> 0, one message each.
    auto* xLabel = child<widgets::PanelLabel>(w, "AxisLabel_1");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(xLabel, Qt::LeftButton);
    QCOMPARE(rig.take(), (Messages {cc(10, 63), cc(10, 127), cc(10, 0)}));
    QCOMPARE(xLabel->text(), QStringLiteral("0"));

    // The X panel opens the list on its controller; choosing 74 renames the panel and its bytes.
    QTest::mouseClick(xPanel, Qt::LeftButton);
    auto* list = child<QListWidget>(w, "ControllerList");
    QVERIFY(list->isVisible());
    // The list opens on the row of the current controller, 10, and holds one row for each
    // controller index from 0 to 99.
    QCOMPARE(list->currentRow(), 10);
    QCOMPARE(list->count(), 100);
    QListWidgetItem* item = list->item(74);
    // Scrolling first brings row 74 into the viewport, so the click point taken from
    // visualItemRect lands on that row.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(!list->isVisible());
    QCOMPARE(xPanel->text(), QStringLiteral("X-CC 74:Brightness"));
    // The choice is stored in the session settings as well as shown on the panel.
    QCOMPARE(int(rig.session.Settings.JoystickCtrlX), 74);
    // The X label stood at 0 after its three clicks, so this click sends 63, now under controller
    // 74.
    QTest::mouseClick(xLabel, Qt::LeftButton);
    QCOMPARE(rig.take(), (Messages {cc(74, 63)}));
    // The Y axis keeps its own.
    QTest::mouseClick(child<widgets::PanelLabel>(w, "AxisLabel_0"), Qt::LeftButton);
    QCOMPARE(rig.take(), (Messages {cc(7, 63)}));

    // The channel list moves every message to its channel.
    child<QComboBox>(w, "ChannelList")->setCurrentIndex(5);
    QCOMPARE(rig.session.PlayChannel, 5);
    // The X label stood at 63 from the click above, so this click sends 127, now with status 0xB5
    // for channel index 5.
    QTest::mouseClick(xLabel, Qt::LeftButton);
    QCOMPARE(rig.take(), (Messages {{0xB5, 74, 127}}));
}

void JskTest::controllerNamesFile()
{
    // One start-up situation for the controller names file and the stored X and Y controllers. It
    // gives the panel texts expected once the window is built and says whether the window must
    // write the file.
    struct Case {
        const char* what;
        QByteArray existing; // empty: no file
        bool directory; // a folder in its place: cannot be read
        int storedX, storedY;
        QString xPanel, yPanel;
        bool written;
    };
    // Renames only the first four lines, so indexes 4 and up keep their built-in names.
    QByteArray renamed = "0:Bank\r\n1:Mod\r\n2:Breath\r\n3:Three\r\n";
    // Writes 101 lines named L0 to L100, of which only L0 to L99 fit the 100-entry list.
    QByteArray longFile;
    for (int n = 0; n < 101; ++n)
        longFile += "L" + QByteArray::number(n) + "\r\n";
    // In the 101-line case a stored Y of 0 counts as unset, so Y falls back to controller 7 and
    // shows that line's name, L7.
    const Case cases[] = {
        {"missing: written with the built-in names", {}, false, 0, 0, "X-CC 10:Pan", "Y-CC 7:Volume", true},
        {"short: renames its lines, the rest stay", renamed, false, 3, 1, "X-CC 3:Three", "Y-CC 1:Mod", false},
        {"101 lines: the last is ignored", longFile, false, 99, 0, "X-CC L99", "Y-CC L7", false},
        {"unreadable: built-in names, left alone; stored 150 and -4 count as none", {}, true, 150, -4, "X-CC 10:Pan",
            "Y-CC 7:Volume", false},
    };
    for (const Case& c : cases) {
        Rig rig;
        const QString path = QDir(rig.dir.path()).filePath(kControllerNamesFileName);
        // A folder with the file's name makes reading fail while the path still exists, which
        // exercises the unreadable case rather than the missing one.
        if (c.directory) QVERIFY(QDir(rig.dir.path()).mkdir(kControllerNamesFileName));
        if (!c.existing.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.existing);
        }
        // The stored values are written in the settings' 16-bit type, so out-of-range numbers such
        // as 150 and -4 can be tried.
        rig.session.Settings.JoystickCtrlX = static_cast<std::int16_t>(c.storedX);
        rig.session.Settings.JoystickCtrlY = static_cast<std::int16_t>(c.storedY);
        QStringList shown;
        // Collects every message the session asks to show, so a silent write can be told apart
        // from a reported read failure.
        connect(&rig.session, &Session::messageToShow, this, [&shown](const QString& t) { shown << t; });
        JoystickWindow w(rig.session);
        QVERIFY2(child<widgets::PanelLabel>(w, "Assign_1")->text() == c.xPanel, c.what);
        QVERIFY2(child<widgets::PanelLabel>(w, "Assign_0")->text() == c.yPanel, c.what);
        // Whatever was stored, the X setting must lie within 0..99 once the window has been built.
        QVERIFY2(rig.session.Settings.JoystickCtrlX >= 0 && rig.session.Settings.JoystickCtrlX <= 99, c.what);
        if (c.written) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A missing file is written with exactly the text the built-in list produces, and no
            // message is shown.
            QCOMPARE(f.readAll(), QByteArray::fromStdString(ControllerNamesFileText(BuiltInControllerNames())));
            QVERIFY(shown.isEmpty());
        } else if (!c.directory) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == c.existing, "an existing file is never rewritten");
        } else {
            // The folder is left in place, and exactly one message, starting with the file's path,
            // reports the failure.
            QVERIFY2(QFileInfo(path).isDir(), c.what);
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown.front().startsWith(path));
        }
    }
}

void JskTest::activationAndUnload()
{
    Rig rig;
    // Setting KeyVelocity 90 before opening checks that the velocity slider and its label take the
    // session's value.
    rig.session.KeyVelocity = 90;
    auto w = std::make_unique<JoystickWindow>(rig.session);
    w->open();
    auto* meter = child<VelocityMeter>(*w, "VelocityMeter");
    auto* velocity = child<widgets::Fader>(*w, "VelocitySlider");
    // While the window is open, InputListener reads -1. Further down the test sets it back to 0
    // before the next activation, to see the window take it again.
    QCOMPARE(rig.session.InputListener, -1);
    QCOMPARE(velocity->value(), 90);
    QCOMPARE(child<widgets::PanelLabel>(*w, "VelocityLabel")->text(), QStringLiteral("90"));
    // The session's joystickMeter signal drives the meter directly.
    emit rig.session.joystickMeter(101);
    QCOMPARE(meter->value(), 101);

    // The velocity slider sets both velocities; nothing goes out.
    dragFaderToTop(velocity);
    QCOMPARE(rig.session.KeyVelocity, 127);
    QCOMPARE(rig.session.PianoVelocity, 127);
    QVERIFY(rig.take().empty());

    // Activation again: meter reset, the keyboard's velocity, the channel list refilled.
    rig.session.KeyVelocity = 45;
    rig.session.PlayChannel = 9;
    rig.session.InputListener = 0;
    // Activation is simulated by sending WindowActivate straight to the window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    QCOMPARE(meter->value(), 0);
    QCOMPARE(velocity->value(), 45);
    QCOMPARE(child<QComboBox>(*w, "ChannelList")->currentIndex(), 9);
    QCOMPARE(rig.session.InputListener, -1);
    QVERIFY2(rig.take().empty(), "filling never sends");

    // Once the window is destroyed, InputListener reads 0 again, the value it held before the last
    // activation.
    w.reset();
    QCOMPARE(rig.session.InputListener, 0);
}

void JskTest::rightClickMenuAndKeys()
{
    Rig rig;
    JoystickWindow w(rig.session);
    w.show();
    // The keys play; Esc hides.
    QTest::keyClick(&w, Qt::Key_X);
    // The X key plays note 60 at velocity 100: a note on, then a note off with velocity 0.
    QCOMPARE(rig.take(), (Messages {{0x90, 60, 100}, {0x80, 60, 0}}));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    w.show();
    auto* menu = child<QMenu>(w, "JoystickMenu");
    // A right click on the pad moves X; elsewhere it opens the menu.
    mouse(w.pad(), QEvent::MouseButtonPress, w.pad()->pointOf(10, 10), Qt::RightButton, Qt::RightButton);
    mouse(w.pad(), QEvent::MouseButtonRelease, w.pad()->pointOf(10, 10), Qt::RightButton, {});
    QVERIFY(!menu->isVisible());
    QCOMPARE(rig.take(), (Messages {cc(10, 10)}));
    // Sends a context-menu event as a right click would, at a point just inside the widget.
    auto rightClick = [](QWidget* on) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), on->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(on, &e);
    };
    rightClick(w.pad());
    QVERIFY(!menu->isVisible());
    // The window itself (object name jsk), the aftertouch slider and an axis label each open the
    // same menu. The menu is hidden after each check, so the next check starts with it shut.
    for (const char* where : {"jsk", "AftertouchSlider", "AxisLabel_1"}) {
        rightClick(where == std::string_view("jsk") ? static_cast<QWidget*>(&w) : child<QWidget>(w, where));
        QVERIFY2(menu->isVisible(), where);
        menu->hide();
    }
    QVERIFY(!w.alwaysOnTop());
    // Triggering the menu action turns always-on-top on.
    child<QAction>(w, "mnuAlwaysOnTop")->trigger();
    QVERIFY(w.alwaysOnTop());

    QTest::mouseClick(child<QPushButton>(w, "HideButton"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void JskTest::pcJoystickThroughTheInterface()
{
    Rig rig;
    auto shared = std::make_shared<ScriptedSource::Shared>();
    // The scripted source is handed in place of the real device reader. The window owns it, while
    // the test steers it through shared.
    JoystickWindow w(rig.session, nullptr, std::make_unique<ScriptedSource>(shared));
    w.show();
    auto* enable = child<QCheckBox>(w, "EnablePcJoystick");
    auto* line = child<widgets::PanelLabel>(w, "JoystickLine");
    PcJoystick& stick = w.pcJoystick();
    QVERIFY(!enable->isChecked());
    // Building the window does not start the source.
    QCOMPARE(shared->starts, 0);
    QCOMPARE(line->text(), QString());

    // Nothing plugged in: the box does not stay ticked, the line says why.
    enable->click();
    // The state is still default-constructed, which the window treats as no stick plugged in. So
    // the first tick starts the source once and then unticks itself.
    QVERIFY(!stick.enabled());
    QVERIFY(!enable->isChecked());
    QCOMPARE(shared->starts, 1);
    QCOMPARE(line->text(), kNoPcJoystickText);

    const AxisRange sdl {-32768, 32767};
    // The AxisState fields, in order, are connected, name, x, y, the two axis ranges, button 1 and
    // button 2.
    shared->state = AxisState {true, QStringLiteral("Scripted Pad"), 0, 0, sdl, sdl, false, false};
    enable->click();
    QVERIFY(stick.enabled());
    QVERIFY(enable->isChecked());
    QCOMPARE(line->text(), QStringLiteral("PC joystick: Scripted Pad"));

    // One poll: the stick state to read, Auto Reset, the messages expected from that poll, and the
    // button armed afterwards (0 none, 1 plain, 2 fine).
    struct Step {
        const char* what;
        bool connected, b1, b2;
        int x, y;
        bool autoReset;
        Messages expected;
        int armed;
    };
    // Rows run in order on one window, and each row depends on the button left armed by the row
    // before. Arming needs a fresh press: button 2 pressed while 1 is armed, and still held after
    // 1 is released, arms nothing until every button has been up. In fine mode, 16384,-16384 lies
    // half way across the quarter and gives 63.
    const Step steps[] = {
        {"plugged in, no button: nothing", true, false, false, 32767, 32767, false, {}, 0},
        {"button 1 arms at the stick's place", true, true, false, 32767, -32768, false, {cc(10, 127), cc(7, 127)}, 1},
        {"the centre", true, true, false, 0, 0, false, {cc(10, 63), cc(7, 63)}, 1},
        {"the same place again sends nothing", true, true, false, 0, 0, false, {}, 1},
        {"button 2 while 1 is held changes nothing", true, true, true, 0, 0, false, {}, 1},
        {"release without Auto Reset: the sliders stay", true, false, true, 0, 0, false, {}, 0},
        {"button 2 held from before does not arm", true, false, true, 100, 100, false, {}, 0},
        {"every button up", true, false, false, 0, 0, false, {}, 0},
        {"fine press at the top right corner", true, false, true, 32767, -32768, false, {cc(10, 127), cc(7, 127)}, 2},
        {"fine: just inside the middle", true, false, true, 1, -2, false, {cc(10, 0), cc(7, 0)}, 2},
        {"fine: left half gives nothing", true, false, true, -5000, -20000, false, {}, 2},
        {"fine: a quarter way", true, false, true, 16384, -16384, false, {cc(10, 63), cc(7, 63)}, 2},
        {"unplugged while armed: a release, with Auto Reset both axes to 0", false, false, false, 0, 0, true,
            {cc(10, 0), cc(7, 0)}, 0},
    };
    for (const Step& s : steps) {
        rig.session.AutoReset = s.autoReset;
        shared->state = AxisState {s.connected, QStringLiteral("Scripted Pad"), s.x, s.y, sdl, sdl, s.b1, s.b2};
        stick.poll();
        QVERIFY2(rig.take() == s.expected, s.what);
        QVERIFY2(stick.armedButton() == s.armed, s.what);
        QVERIFY2(
            line->text() == (s.connected ? QStringLiteral("PC joystick: Scripted Pad") : kNoPcJoystickText), s.what);
        // The box and the enabled state follow the connection, so unplugging unticks the box and
        // switches the stick off.
        QVERIFY2(enable->isChecked() == s.connected, s.what);
        QVERIFY2(stick.enabled() == s.connected, s.what);
    }
    // Plugged in again and ticked, then switched off: the line clears and nothing is read.
    shared->state = AxisState {true, QStringLiteral("Scripted Pad"), 0, 0, sdl, sdl, false, false};
    enable->click();
    QVERIFY(stick.enabled());
    enable->click();
    QVERIFY(!stick.enabled());
    QCOMPARE(line->text(), QString());
    // Button 1 is pressed while the stick is switched off, and the poll must send nothing.
    shared->state = AxisState {true, QStringLiteral("Scripted Pad"), 0, 0, sdl, sdl, true, false};
    stick.poll();
    QVERIFY(rig.take().empty());
}

void JskTest::pcJoystickFailureDisablesTheBox()
{
    Rig rig;
    auto shared = std::make_shared<ScriptedSource::Shared>();
    shared->failure = QStringLiteral("No joystick devices on this system");
    JoystickWindow w(rig.session, nullptr, std::make_unique<ScriptedSource>(shared));
    w.show();
    auto* enable = child<QCheckBox>(w, "EnablePcJoystick");
    enable->click();
    // A start failure, unlike no stick being plugged in, also disables the box. The reason appears
    // as the box's tooltip and in the line.
    QVERIFY(!enable->isChecked());
    QVERIFY(!enable->isEnabled());
    QCOMPARE(enable->toolTip(), shared->failure);
    QCOMPARE(child<widgets::PanelLabel>(w, "JoystickLine")->text(),
        QStringLiteral("PC joystick unavailable: No joystick devices on this system"));
    // The rest of the window still plays.
    QTest::mouseClick(child<widgets::PanelLabel>(w, "AxisLabel_1"), Qt::LeftButton);
    QCOMPARE(rig.take(), (Messages {cc(10, 63)}));
}

void JskTest::virtualGameController()
{
    Rig rig;
    JoystickWindow w(rig.session);
    w.show();
    auto* enable = child<QCheckBox>(w, "EnablePcJoystick");
    auto* line = child<widgets::PanelLabel>(w, "JoystickLine");
    // With the real SDL source, this first tick shows whether SDL started at all. Where it did
    // not, the test skips rather than fails.
    enable->click();
    if (!w.pcJoystick().available())
        QSKIP(qPrintable(QStringLiteral("SDL did not start: ") + w.pcJoystick().failure()));
    QCOMPARE(line->text(), kNoPcJoystickText);
    QVERIFY(!enable->isChecked());
    test::SaveShot(&w, QStringLiteral("jsk_no_joystick.png"));

    // The virtual device is typed as a game controller with the standard axis and button counts,
    // so SDL treats it as a mapped controller.
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) QSKIP(qPrintable(QStringLiteral("no SDL virtual joystick: ") + QString::fromUtf8(SDL_GetError())));
    // The opened handle is what the virtual axis and button setters act on.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    QVERIFY(pad);
    enable->click();
    // QTRY_ waits because the stick is found some time after the tick, not during the click.
    QTRY_VERIFY(line->text().startsWith(QStringLiteral("PC joystick: ")));
    QVERIFY(enable->isChecked());
    QVERIFY2(SDL_IsGameController(index), "the virtual device is a mapped game controller");
    // Drops whatever went out while the device was being found, so each check below counts only
    // its own messages.
    rig.take();

    // The left stick's X and Y stand for the two axes; button A is button 1 and button B is button
    // 2.
    auto set = [pad](int x, int y, bool a, bool b) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, a);
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, b);
    };
    PcJoystick& stick = w.pcJoystick();
    set(32767, -32768, true, false);
    // Waits for exactly the two control changes of one reading, X first and then Y.
    QTRY_COMPARE(rig.sim().channelMessages().size(), std::size_t(2));
    QCOMPARE(stick.armedButton(), 1);
    QCOMPARE(rig.take(), (Messages {cc(10, 127), cc(7, 127)}));
    test::SaveShot(&w, QStringLiteral("jsk_virtual_joystick.png"));
    set(0, 0, true, false);
    QTRY_COMPARE(rig.sim().channelMessages().size(), std::size_t(2));
    // The same messages written in hex: controller 0x0A is 10 and value 0x3F is 63, the centre.
    QCOMPARE(rig.take(), (Messages {{0xB2, 0x0A, 0x3F}, {0xB2, 0x07, 0x3F}}));
    // B: the fine quadrant (right of and above the middle) at double resolution.
    set(0, 0, false, false);
    // Everything is released and disarmed first, so the B press below is a fresh press that can
    // arm.
    QTRY_COMPARE(stick.armedButton(), 0);
    set(24576, -24576, false, true);
    QTRY_COMPARE(rig.sim().channelMessages().size(), std::size_t(2));
    QCOMPARE(stick.armedButton(), 2);
    QCOMPARE(rig.take(), (Messages {cc(10, 95), cc(7, 95)}));
    set(-24576, -24576, false, true); // left of the middle: nothing
    // A position that sends nothing cannot be waited for, so the test polls once itself and then
    // checks that nothing came.
    stick.poll();
    QVERIFY(rig.take().empty());
    set(32767, -32768, false, true);
    QTRY_COMPARE(rig.sim().channelMessages().size(), std::size_t(2));
    QCOMPARE(rig.take(), (Messages {cc(10, 127), cc(7, 127)}));
    // Detached while armed: a release; Auto Reset sets both to 0, and the line waits again.
    rig.session.AutoReset = true;
    // The handle is closed before detaching, and detaching the virtual device counts as unplugging
    // it.
    SDL_JoystickClose(pad);
    QVERIFY(SDL_JoystickDetachVirtual(index) == 0);
    QTRY_COMPARE(line->text(), kNoPcJoystickText);
    QVERIFY(!enable->isChecked());
    QCOMPARE(stick.armedButton(), 0);
    QTRY_COMPARE(rig.sim().channelMessages().size(), std::size_t(2));
    QCOMPARE(rig.take(), (Messages {cc(10, 0), cc(7, 0)}));
}

void JskTest::everyWayOpensIt()
{
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    session.Settings.OutEnabled = true;
    // Builds a full main window over simulator-only MIDI, so the joystick window is reached only
    // through the user interface.
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(3));
    midi.link().OpenPorts();
    std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
    // Anything sent to the message window is discarded.
    window->setMessageWindow([](const QString&) {});

    // The window is looked up by its object name, jsk, on every call, so the test can check that
    // each way reaches the same window.
    auto joystick = [&]() { return window->findChild<JoystickWindow*>(QStringLiteral("jsk")); };
    // Each way must show the window with its title. The window is then hidden, so the next way has
    // to show it again.
    auto shownThenHide = [&](const char* how) {
        JoystickWindow* j = joystick();
        QVERIFY2(j && j->isVisible(), how);
        QVERIFY2(j->windowTitle() == QStringLiteral(" Joystick Controls"), how);
        j->hide();
    };
    auto* entry = window->findChild<QAction*>(QStringLiteral("mnuJoystick"));
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), QStringLiteral("C.C. Joystick"));
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F3));
    entry->trigger();
    shownThenHide("C.C. Joystick");
    JoystickWindow* first = joystick();
    auto* button = window->findChild<QAction*>(QStringLiteral("Toolbar1_joystick"));
    QVERIFY(button && button->isEnabled());
    button->trigger();
    shownThenHide("toolbar");
    // F3 also opens the window when it arrives through the playerKeyDown signal.
    emit window->playerKeyDown(Qt::Key_F3, Qt::NoModifier);
    shownThenHide("F3");
    // The piano window's JoystickButton is another way in, so the piano window is opened first
    // through its action.
    window->actionFor(window_key::Piano)->trigger();
    auto* pianoButton = window->findChild<QPushButton*>(QStringLiteral("JoystickButton"));
    QVERIFY(pianoButton && pianoButton->isEnabled());
    QTest::mouseClick(pianoButton, Qt::LeftButton);
    shownThenHide("piano");
    // After these ways have run, session.SubEditors.joystick is set.
    QVERIFY(session.SubEditors.joystick);
    auto* sndx = window->findChild<QMenu*>(QStringLiteral("sndx"));
    QVERIFY(sndx);
    QAction* soundEntry = nullptr;
    for (QAction* a : sndx->actions())
        if (a->text() == QStringLiteral("&Joystick")) soundEntry = a;
    QVERIFY(soundEntry);
    // The sound menu's Joystick entry is checked for being enabled only after aboutToShow has been
    // emitted.
    emit sndx->aboutToShow();
    QVERIFY(soundEntry->isEnabled());
    soundEntry->trigger();
    shownThenHide("sound menu");
    // Every way opened the one window first created through the menu entry.
    QCOMPARE(joystick(), first);
    QVERIFY2(!window->findChild<QAction*>(QStringLiteral("mnuPcJoystick"))->isEnabled(),
        "PC Joystick Activate keeps no command");
}

QTEST_MAIN(JskTest)
#include "joystick_window_test.moc"
