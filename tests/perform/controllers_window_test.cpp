// The controllers window driven as a person would, against the simulated module: the bytes each
// slider sends on each channel choice, the value labels, the hover caption, the global request
// and its absence while a transfer runs, the channel strip, the keys, and F4.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "perform/controllers_window.h"
#include "perform/key_player.h"
#include "perform/piano_window.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "support/simulator_rig.h"
#include "transfer/user_banks.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

using namespace tonesmith;
using Bytes = std::vector<std::uint8_t>;
using widgets::Fader;
using widgets::PanelLabel;

namespace {

// The module's controller numbers for A..D in these tests: distinct, so a wrong entry shows.
constexpr int kAssigned[4] = {21, 74, 93, 110};

// A simulated module plus a log. The filter records every SysEx split out of the bytes the editor
// sends. It returns false only for a global request while answerGlobals is off, which keeps the
// module from answering it.
struct Rig : test::SimulatorRig {
    std::vector<SysexMessage> received; // SysEx the simulated module received
    std::unique_ptr<KeyPlayer> player;
    bool answerGlobals = true;

    explicit Rig(bool withPlayer = true)
    {
        start(3, [this](const MidiBytes& bytes) {
            for (const SysexMessage& m : SplitSysex(bytes))
                received.push_back(m);
            return answerGlobals || SysexMessage(bytes) != GlobalRequest();
        });
        // Globals 7 to 10 hold the controller numbers of A to D, so slider k uses global 7 + k.
        for (int k = 0; k < 4; ++k)
            sim().receive(GlobalParamMessage(7 + k, kAssigned[k])->bytes());
        // The key player is optional: the F4 test builds the main window instead.
        if (withPlayer) player = std::make_unique<KeyPlayer>(session);
    }
    std::vector<Bytes> take()
    {
        // take() returns the channel messages and clears them, so each check sees only the bytes
        // sent since the previous take().
        auto out = sim().channelMessages();
        sim().clearChannelMessages();
        return out;
    }
    int globalRequests() const
    {
        // Counts only messages equal to GlobalRequest(), not other SysEx the module received.
        return static_cast<int>(std::count(received.begin(), received.end(), GlobalRequest()));
    }
};

// Opens the window and waits for the module's assignments to arrive.
std::unique_ptr<ControllersWindow> OpenWindow(Rig& rig)
{
    auto w = std::make_unique<ControllersWindow>(rig.session);
    w->open();
    // Returns null if the window is not shown, or if no global dump arrives within qWaitFor's
    // timeout. Callers check the result with QVERIFY.
    if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
    if (!QTest::qWaitFor([&] { return !rig.session.GlobalDump.empty(); })) return nullptr;
    return w;
}

// Presses the slider's track at the first pixel that gives `value`, and lets go.
bool DragTo(Fader* fader, int value)
{
    for (int y = 0; y < fader->height(); ++y) {
        // Each pixel row is converted to twips and handed to valueForPointer, together with the
        // current value, to get the value a press there would give. Rows giving any other value
        // are skipped.
        if (Fader::valueForPointer(y * twips::kPerPixel, fader->minimum(), fader->maximum(), fader->value()) != value)
            continue;
        const QPoint at(fader->width() / 2, y);
        QTest::mousePress(fader, Qt::LeftButton, {}, at);
        QTest::mouseRelease(fader, Qt::LeftButton, {}, at);
        // The result is false if the press did not end on the value. When no row gives the value
        // at all, the loop ends and false is returned below.
        return fader->value() == value;
    }
    return false;
}

// Chooses a channel-list entry as a person does: menu "&Channel", open the list, click the entry.
void ChooseChannel(ControllersWindow& w, int entry)
{
    // mnuChannel toggles the strip, so it is triggered only while the list is hidden.
    if (!w.channelListShown()) w.findChild<QAction*>("mnuChannel")->trigger();
    auto* list = w.findChild<QComboBox*>("ChannelList");
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex index = view->model()->index(entry, 0);
    view->scrollTo(index);
    // Scrolling first lets entries below the popup's visible part be reached. The click is made in
    // the viewport at the entry's own rectangle.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // Waits until the popup closes, which shows the click chose an entry.
    QTRY_VERIFY(!view->isVisible());
}

Fader* Slider(ControllersWindow& w, int k)
{
    // Sliders are named CCSlider_0 to CCSlider_3, in the same order as kAssigned.
    return w.findChild<Fader*>(QStringLiteral("CCSlider_%1").arg(k));
}
PanelLabel* ValueLabel(ControllersWindow& w, int k)
{
    return w.findChild<PanelLabel*>(QStringLiteral("CCValue_%1").arg(k));
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class SendCCTest : public QObject {
    Q_OBJECT
private slots:
    void sliderSendsTheAssignedController_data();
    void sliderSendsTheAssignedController();
    void labelsCycleAndHoverNamesTheController();
    void nothingIsSentBeforeTheAssignmentsAreKnown();
    void requestSkippedWhileATransferOwnsTheAnswers_data();
    void requestSkippedWhileATransferOwnsTheAnswers();
    void requestSkippedDuringABankReceive();
    void channelStripMenusAndKeys();
    void f4OpensTheWindowFromAnyWindow();
};

void SendCCTest::sliderSendsTheAssignedController_data()
{
    QTest::addColumn<int>("transmitChannel");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    // The status is 0xB0 plus the zero-based channel. Entry 0 follows the transmit channel (2
    // gives 0xB2), and entries 1 to 16 are fixed channels (entry 10 gives 0xB9).
    QTest::newRow("B to 64 on Global Channel (3)") << 2 << 0 << 1 << 64 << 0xB2;
    QTest::newRow("A to 127 on Channel 1 while the global channel is 3") << 2 << 1 << 0 << 127 << 0xB0;
    QTest::newRow("C to 1 on Channel 10") << 0 << 10 << 2 << 1 << 0xB9;
    QTest::newRow("D to 101 on Channel 16") << 15 << 16 << 3 << 101 << 0xBF;
    // The global entry with transmit channel 15 sends the same 0xBF as the fixed Channel 16.
    QTest::newRow("D to 5 on Global Channel (16)") << 15 << 0 << 3 << 5 << 0xBF;
}

void SendCCTest::sliderSendsTheAssignedController()
{
    QFETCH(int, transmitChannel);
    QFETCH(int, entry);
    QFETCH(int, slider);
    QFETCH(int, value);
    QFETCH(int, status);
    Rig rig;
    // Set before opening, because entry 0's caption is built from it: 2 is shown as "Global
    // Channel (3)".
    rig.session.Settings.GlobalTransmitChannel = static_cast<std::int16_t>(transmitChannel);
    auto w = OpenWindow(rig);
    QVERIFY(w);
    QCOMPARE(w->findChild<QComboBox*>("ChannelList")->itemText(0),
        QStringLiteral("Global Channel (%1)").arg(transmitChannel + 1));
    if (entry != 0) ChooseChannel(*w, entry);
    // Drops anything sent while the window opened or the channel was chosen.
    rig.take();

    Fader* fader = Slider(*w, slider);
    QVERIFY(DragTo(fader, value));
    // Exactly one control change is expected: status, the slider's assigned controller number, and
    // the value.
    const Bytes expected {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(kAssigned[slider]),
        static_cast<std::uint8_t>(value)};
    QCOMPARE(rig.take(), std::vector<Bytes> {expected});
    QCOMPARE(ValueLabel(*w, slider)->text(), QString::number(value));
    // Pressing the same place again changes nothing and sends nothing.
    QVERIFY(DragTo(fader, value));
    QVERIFY(rig.take().empty());
}

void SendCCTest::labelsCycleAndHoverNamesTheController()
{
    Rig rig;
    // Transmit channel 4 makes every control change below use status 0xB4.
    rig.session.Settings.GlobalTransmitChannel = 4;
    auto w = OpenWindow(rig);
    QVERIFY(w);
    rig.take();

    // Minimum, middle, maximum, minimum; a value between them starts over at the minimum.
    PanelLabel* label = ValueLabel(*w, 2);
    const std::uint8_t c = kAssigned[2];
    for (int expected : {63, 127, 0}) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(Slider(*w, 2)->value(), expected);
        QCOMPARE(label->text(), QString::number(expected));
    }
    QVERIFY(DragTo(Slider(*w, 2), 90));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("0"));
    // Every label click and every drag sends one control change, including the drag to 90.
    QCOMPARE(
        rig.take(), (std::vector<Bytes> {{0xB4, c, 63}, {0xB4, c, 127}, {0xB4, c, 0}, {0xB4, c, 90}, {0xB4, c, 0}}));

    // The mouse track skips values; the wheel steps by one (from 63: 65 cannot be pointed at).
    QTest::mouseClick(label, Qt::LeftButton);
    auto wheel = [&](int notches) {
        const QPoint at(5, 20);
        // A vertical wheel event of notches * DefaultDeltasPerStep, which is 120 per notch.
        QWheelEvent e(at, Slider(*w, 2)->mapToGlobal(at), {}, QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Slider(*w, 2), &e);
    };
    // Two notches at once move 63 to 65 yet send only one message. The following -1 sends 64.
    wheel(2);
    wheel(-1);
    QCOMPARE(label->text(), QStringLiteral("64"));
    QCOMPARE(rig.take(), (std::vector<Bytes> {{0xB4, c, 63}, {0xB4, c, 65}, {0xB4, c, 64}}));

    // While the mouse is over a slider, the window title names its letter and assigned number.
    const char* captions[] = {"Controller A (21)", "Controller B (74)", "Controller C (93)", "Controller D (110)"};
    for (int k = 0; k < 4; ++k) {
        QTest::mouseMove(Slider(*w, k), QPoint(5, 10 + k));
        QCOMPARE(w->windowTitle(), QString::fromLatin1(captions[k]));
    }
    QVERIFY2(rig.take().empty(), "hovering sends nothing");
    // Saves a screenshot of the window under this file name.
    test::SaveShot(w.get(), QStringLiteral("sendCC.png"));
}

void SendCCTest::nothingIsSentBeforeTheAssignmentsAreKnown()
{
    Rig rig;
    // The module ignores the global request, so the assignments stay unknown.
    rig.answerGlobals = false;
    ControllersWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opening sends the request exactly once.
    QCOMPARE(rig.globalRequests(), 1);
    QVERIFY(rig.session.GlobalDump.empty());
    QTest::mouseMove(Slider(w, 1), QPoint(5, 10));
    // An unknown assignment is shown as "?".
    QCOMPARE(w.windowTitle(), QStringLiteral("Controller B (?)"));
    rig.take();
    // Controller 0 would be Bank Select: a slider without a known assignment stays silent.
    QTest::mouseClick(ValueLabel(w, 1), Qt::LeftButton);
    // The click still moves the value to 63 on screen but sends no message.
    QCOMPARE(ValueLabel(w, 1)->text(), QStringLiteral("63"));
    QVERIFY(rig.take().empty());
}

void SendCCTest::requestSkippedWhileATransferOwnsTheAnswers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("requested");
    // Only the normal mode lets the window ask for the globals. In every transfer mode it does not
    // ask and leaves ReceiveMode as it was.
    QTest::newRow("normal") << receive_mode::Normal << true;
    QTest::newRow("mix loader chain") << receive_mode::ReceiveChain << false;
    QTest::newRow("mix loader waiting for the effects") << receive_mode::MixLoader << false;
    QTest::newRow("effect copy") << receive_mode::EffectCopy << false;
    QTest::newRow("effect library") << receive_mode::EffectLibrary << false;
    QTest::newRow("write read-back") << receive_mode::WriteVerify << false;
    QTest::newRow("mix bank") << receive_mode::MixBank << false;
    QTest::newRow("effects bank") << receive_mode::EffectsBank << false;
}

void SendCCTest::requestSkippedWhileATransferOwnsTheAnswers()
{
    QFETCH(int, mode);
    QFETCH(bool, requested);
    Rig rig;
    // Set before opening, since the decision to ask is made when the window opens.
    rig.session.ReceiveMode = mode;
    ControllersWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(rig.globalRequests(), requested ? 1 : 0);
    QCOMPARE(rig.session.ReceiveMode, requested ? receive_mode::Normal : mode);
}

void SendCCTest::requestSkippedDuringABankReceive()
{
    Rig rig;
    // Transmit channel 2 gives status 0xB2 below.
    rig.session.Settings.GlobalTransmitChannel = 2;
    // The last global dump, before the module's assignment of B changed to 5.
    auto w = OpenWindow(rig);
    QVERIFY(w);
    // Hidden so that the open() calls below count as fresh openings.
    w->hide();
    // This dump still assigns 74 to B.
    const SysexMessage lastDump = rig.session.GlobalDump;
    // Changes the module's global 8 (slider B) to 5 without the window knowing.
    rig.sim().receive(GlobalParamMessage(8, 5)->bytes());

    UserBanks banks(rig.session, rig.midi->link(), nullptr);
    QSignalSpy done(&banks, &UserBanks::bankReceived);
    QVERIFY(banks.ReceiveProgramBank());
    const int requestsBefore = rig.globalRequests();
    w->open();
    // Opening during the bank receive sends no global request.
    QCOMPARE(rig.globalRequests(), requestsBefore);
    QCOMPARE(rig.session.ReceiveMode, receive_mode::ProgramBank);

    // The receive goes on to the end undisturbed (its paced requests leave at once here); the
    // window keeps the last global dump.
    for (int turn = 0; turn < 100000 && banks.receiving(); ++turn) {
        QCoreApplication::processEvents();
        if (rig.midi->link().TimerMM().isActive()) rig.midi->link().FirePacedSend();
    }
    QCOMPARE(done.count(), 1);
    // All 128 user programs match the module, so the receive was not disturbed.
    for (int n = 0; n < 128; ++n)
        QCOMPARE(rig.session.UserProgramBank[n], rig.sim().userProgram(n));
    QCOMPARE(rig.session.GlobalDump, lastDump);
    rig.take();
    QTest::mouseClick(ValueLabel(*w, 1), Qt::LeftButton);
    // The first click goes to 63, sent with the old number 74 on channel 2.
    QCOMPARE(rig.take(), (std::vector<Bytes> {{0xB2, static_cast<std::uint8_t>(kAssigned[1]), 63}}));

    // Opened again after the transfer, it asks and takes the new assignment.
    w->hide();
    w->open();
    // Reopening after the transfer sends exactly one more request.
    QCOMPARE(rig.globalRequests(), requestsBefore + 1);
    QTRY_COMPARE(rig.session.Globals[8], std::int16_t(5));
    QTest::mouseClick(ValueLabel(*w, 1), Qt::LeftButton);
    // The next click goes from 63 to 127 and now uses the new number 5.
    QCOMPARE(rig.take(), (std::vector<Bytes> {{0xB2, 5, 127}}));
}

void SendCCTest::channelStripMenusAndKeys()
{
    Rig rig;
    auto w = OpenWindow(rig);
    QVERIFY(w);
    auto* list = w->findChild<QComboBox*>("ChannelList");
    // Seventeen entries: the global entry and channels 1 to 16.
    QCOMPARE(list->count(), 17);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemText(0), QStringLiteral("Global Channel (1)"));
    QCOMPARE(list->itemText(16), QStringLiteral("Channel 16"));

    // "&Channel" adds 400 twips below the sliders with the list, and takes them away again.
    QVERIFY(!w->channelListShown() && !list->isVisible());
    const int collapsed = w->height();
    auto* channel = w->findChild<QAction*>("mnuChannel");
    channel->trigger();
    // kChannelStripTwips is converted to pixels. QTRY waits for the resize to finish.
    QTRY_COMPARE(w->height(), collapsed + twips::toPx(ControllersWindow::kChannelStripTwips));
    QVERIFY(list->isVisible());
    // The list's bottom-right corner lies inside the window, so the strip fits within the window.
    QVERIFY(w->rect().contains(list->mapTo(w.get(), list->rect().bottomRight())));
    test::SaveShot(w.get(), QStringLiteral("sendCC_channel_list.png"));
    channel->trigger();
    QTRY_COMPARE(w->height(), collapsed);
    QVERIFY(!list->isVisible());

    // Activation renames entry 0 after the transmit channel the globals window chose meanwhile.
    rig.session.Settings.GlobalTransmitChannel = 11;
    // The rename happens on WindowActivate, not on a timer.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    QCOMPARE(list->itemText(0), QStringLiteral("Global Channel (12)"));

    auto* onTop = w->findChild<QAction*>("mnuAlwaysOnTop");
    QVERIFY(!w->alwaysOnTop());
    const int requests = rig.globalRequests();
    onTop->trigger();
    QVERIFY(w->alwaysOnTop() && onTop->isChecked() && w->isVisible());
    onTop->trigger();
    QVERIFY(!w->alwaysOnTop() && !onTop->isChecked());
    // Toggling always-on-top sends no global request, and the window is still visible after the
    // first toggle.
    QCOMPARE(rig.globalRequests(), requests);

    // Keys go to the computer-keyboard player; nothing is typed; Esc hides.
    rig.session.CurrentChannel = 3;
    rig.take();
    QTest::keyClick(w.get(), Qt::Key_X);
    QCOMPARE(rig.take(), (std::vector<Bytes> {{0x93, 60, 100}, {0x83, 60, 0}}));
    QTest::keyClick(w.get(), Qt::Key_A);
    QVERIFY(rig.take().empty());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
}

void SendCCTest::f4OpensTheWindowFromAnyWindow()
{
    // No separate KeyPlayer is made here; only the main window's own windows are tested.
    Rig rig(false);
    std::unique_ptr<MainWindow> main(BuildMainWindow(rig.session, *rig.midi, nullptr));
    // Messages are discarded so that no message window appears.
    main->setMessageWindow([](const QString&) {});
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QAction* entry = main->findChild<QAction*>("mnuControllers");
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F4));
    // The controllers window does not exist until its menu entry is first used.
    QVERIFY(!main->findChild<ControllersWindow*>("sendCC"));

    entry->trigger();
    auto* w = main->findChild<ControllersWindow*>("sendCC");
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Controllers"));
    w->hide();

    // From another window the player's F4 shows the same window.
    main->findChild<QAction*>("mnuPiano")->trigger();
    auto* keyboard = main->findChild<PianoWindow*>("piano");
    QVERIFY(keyboard && keyboard->isVisible());
    // F4 pressed in the piano window shows the same instance, and only one controllers window ever
    // exists.
    QTest::keyClick(keyboard, Qt::Key_F4);
    QVERIFY(w->isVisible());
    QCOMPARE(main->findChildren<ControllersWindow*>().size(), qsizetype(1));
}

// QTEST_MAIN makes the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(SendCCTest)
#include "controllers_window_test.moc"
