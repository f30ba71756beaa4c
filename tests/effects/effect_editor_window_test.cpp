// The effect editor driven by objectName against the simulated module: every control of every
// configuration and send with the exact bytes the module receives (addresses written from the
// address tables), configuration and type choices with their re-reads, menus, keys and undo.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "codec/effect_rows.h"
#include "codec/seven_bit_codec.h"
#include "effects/effect_editing.h"
#include "effects/effect_editor_window.h"
#include "effects_rig.h"
#include "main_window/main_window.h"
#include "perform/key_player.h"
#include "program_editor/sound_widgets.h"
#include "shell/main_window_factory.h"
#include "widgets/cycle_slider.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using test::ConfigurationChange;
using test::EffectEdit;
using test::EffectsRig;
using test::kEditEffectsRequest;
using widgets::PanelLabel;

namespace {

// An address a control's edit goes to: send, function, page, and pot, the four values passed to
// EffectEdit. A send of -1 marks no address.
struct Addr {
    int send = -1, function = 0, page = 0, pot = 0;
    bool none() const { return send < 0; }
};
// The default Addr with send -1, for a control that is stored but sends nothing, such as del7v in
// configuration 2.
constexpr Addr kNone {};

// One control: its name, its field (tens field of a time row) and address, and for a time row
// the units field and address.
struct Control {
    const char* name;
    int field;
    Addr address;
    // -1 when the control is not a time row; otherwise the field that takes value % 10.
    int units = -1;
    // The address of the units field; the tens go to `address`.
    Addr unitsAddress = {};
};

// One send tab of a configuration: the tab index 0..3, clicked through BusCom_<tab>, followed by
// the lists to reset and the controls to drive in order.
struct Tab {
    int tab;
    std::vector<const char*> typeLists; // set to their first type before the controls are driven
    std::vector<Control> controls;
};

// Modulation controls, fields 82..87 at send 0 function 1, appended to send 1 in all five
// configurations.
const std::vector<Control> kModulation {
    {"MSor1", 82, {0, 1, 0, 0}},
    {"MDes1", 83, {0, 1, 0, 1}},
    {"Mlev1", 84, {0, 1, 0, 2}},
    {"MSor2", 85, {0, 1, 1, 0}},
    {"MDes2", 86, {0, 1, 1, 1}},
    {"Mlev2", 87, {0, 1, 1, 2}},
};

// Appends b to a copy of a, keeping the order, so configurations build their lists from shared
// pieces.
std::vector<Control> Join(std::vector<Control> a, const std::vector<Control>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Send 1 reverb controls shared by configurations 0, 2, and 3; rev5v is a time row of fields 31
// and 32.
const std::vector<Control> kReverbOfSend1 {
    {"Rev1", 26, {0, 3, 1, 0}},
    {"Inco1", 27, {0, 3, 0, 0}},
    {"Inco2", 28, {0, 3, 0, 1}},
    {"rev3v", 29, {0, 3, 0, 2}},
    {"rev4v", 30, {0, 3, 0, 3}},
    {"rev5v", 31, {0, 3, 1, 1}, 32, {0, 3, 1, 2}},
    {"rev6v", 33, {0, 3, 1, 3}},
    {"rev7v", 34, {0, 3, 2, 0}},
    {"rev8v", 35, {0, 3, 2, 1}},
    {"rev9v", 36, {0, 3, 3, 2}},
    {"rev10v", 37, {0, 3, 3, 0}},
    {"rev11v", 38, {0, 3, 2, 2}},
    {"rev12v", 39, {0, 3, 2, 3}},
    {"rev13v", 40, {0, 5, 0, 2}},
};
// Send 1 pitch and delay controls of configurations 0 and 3; del1v is the time row of fields 19
// and 20.
const std::vector<Control> kSend1PitchDelay {
    {"Pit1", 11, {0, 0, 0, 0}},
    {"pit1v", 12, {0, 0, 1, 1}},
    {"pit2v", 13, {0, 0, 1, 0}},
    {"pit3v", 14, {0, 0, 1, 2}},
    {"pit4v", 15, {0, 0, 1, 3}},
    {"pit5v", 16, {0, 5, 0, 0}},
    {"Del1", 17, {0, 4, 0, 0}},
    {"del1v", 19, {0, 4, 1, 1}, 20, {0, 4, 1, 2}},
    {"del3v", 18, {0, 4, 1, 0}},
    {"del4v", 23, {0, 4, 1, 3}},
    {"del7v", 25, {0, 5, 0, 1}},
};
// The send 2 tab, shared by configurations 0, 2, and 3; Pit1 and Del1 are set to their first type
// before the controls.
const Tab kSend2 {1, {"Pit1", "Del1"},
    {{"Pit1", 41, {1, 0, 0, 0}}, {"pit1v", 42, {1, 0, 1, 1}}, {"pit2v", 43, {1, 0, 1, 0}}, {"pit3v", 44, {1, 0, 1, 2}},
        {"pit4v", 45, {1, 0, 1, 3}}, {"pit5v", 46, {1, 5, 0, 0}}, {"Del1", 47, {1, 4, 0, 0}},
        {"del1v", 49, {1, 4, 1, 1}, 50, {1, 4, 1, 2}}, {"del3v", 48, {1, 4, 1, 0}}, {"del4v", 53, {1, 4, 1, 3}},
        {"del7v", 55, {1, 5, 0, 1}}, {"Inco1", 57, {1, 3, 0, 0}}, {"Inco2", 58, {1, 3, 0, 1}},
        {"rev3v", 59, {1, 3, 0, 2}}, {"rev4v", 60, {1, 3, 0, 3}}}};
// The send 3 tab of configurations 0 and 2; only Pit1 is reset.
const Tab kSend3 {2, {"Pit1"},
    {{"Pit1", 61, {2, 0, 0, 0}}, {"pit1v", 62, {2, 0, 1, 1}}, {"pit2v", 63, {2, 0, 0, 2}}, {"pit3v", 64, {2, 0, 1, 2}},
        {"pit4v", 65, {2, 0, 1, 3}}, {"pit5v", 66, {2, 5, 0, 0}}, {"del1v", 68, {2, 4, 0, 1}, 69, {2, 4, 0, 2}},
        {"del3v", 67, {2, 4, 0, 0}}, {"del4v", 70, {2, 4, 0, 3}}, {"del7v", 71, {2, 5, 0, 1}},
        {"Inco1", 72, {2, 3, 0, 0}}, {"Inco2", 73, {2, 3, 0, 1}}, {"rev3v", 74, {2, 3, 0, 2}},
        {"rev4v", 75, {2, 3, 0, 3}}}};
// The send 4 tab of configurations 0 and 2 has no type list, so its controls are driven in
// whatever layout is shown.
const Tab kSend4 {3, {},
    {{"del1v", 76, {3, 4, 0, 1}, 77, {3, 4, 0, 2}}, {"del4v", 78, {3, 4, 0, 3}}, {"del7v", 79, {3, 5, 0, 0}},
        {"rev3v", 80, {3, 3, 0, 0}}, {"rev4v", 81, {3, 3, 0, 2}}}};

// Expected tabs and controls for a configuration; any number outside 0..4 yields no tabs, so
// nothing is driven.
std::vector<Tab> Configuration(int c)
{
    switch (c) {
    case 0:
        return {
            {0, {"Pit1", "Del1"}, Join(Join(kSend1PitchDelay, kReverbOfSend1), kModulation)}, kSend2, kSend3, kSend4};
    // Configuration 1 numbers send 1's fields differently from configuration 0: pitch at 15..20,
    // delay at 11..14, and reverb at 21..32.
    case 1:
        return {{0, {"Pit1"},
                    Join({{"Pit1", 16, {0, 0, 0, 0}}, {"pit1v", 17, {0, 0, 1, 1}}, {"pit2v", 18, {0, 0, 1, 0}},
                             {"pit3v", 19, {0, 0, 1, 2}}, {"pit4v", 15, {0, 0, 0, 2}}, {"pit5v", 20, {0, 5, 0, 1}},
                             {"del1v", 11, {0, 4, 0, 1}, 12, {0, 4, 0, 2}}, {"del4v", 13, {0, 4, 0, 3}},
                             {"del7v", 14, {0, 5, 0, 0}}, {"Rev1", 21, {0, 3, 1, 0}}, {"rev4v", 22, {0, 3, 0, 0}},
                             {"rev5v", 23, {0, 3, 1, 1}, 24, {0, 3, 1, 2}}, {"rev6v", 25, {0, 3, 1, 3}},
                             {"rev7v", 26, {0, 3, 2, 0}}, {"rev8v", 27, {0, 3, 2, 1}}, {"rev9v", 28, {0, 3, 3, 2}},
                             {"rev10v", 29, {0, 3, 3, 0}}, {"rev11v", 30, {0, 3, 2, 2}}, {"rev12v", 31, {0, 3, 2, 3}},
                             {"rev13v", 32, {0, 5, 0, 2}}},
                        kModulation)},
            {1, {}, {{"rev4v", 33, {1, 3, 0, 0}}}},
            {2, {},
                {{"pit1v", 34, {2, 0, 0, 1}}, {"pit2v", 35, {2, 0, 0, 0}}, {"pit3v", 36, {2, 0, 0, 2}},
                    {"Rev1", 37, {2, 3, 1, 0}}, {"rev4v", 38, {2, 3, 0, 0}},
                    {"rev5v", 39, {2, 3, 1, 1}, 40, {2, 3, 1, 2}}, {"rev6v", 41, {2, 3, 1, 3}},
                    {"rev7v", 42, {2, 3, 2, 0}}, {"rev8v", 43, {2, 3, 2, 1}}, {"rev9v", 44, {2, 3, 3, 2}},
                    {"rev10v", 45, {2, 3, 3, 0}}, {"rev11v", 46, {2, 3, 2, 2}}, {"rev12v", 47, {2, 3, 2, 3}},
                    {"rev13v", 48, {2, 5, 0, 0}}}},
            {3, {}, {{"rev4v", 49, {3, 3, 0, 0}}}}};
    // Configuration 2 has no type list on send 1, and its del7v at field 25 has no address, so the
    // test expects no message for it.
    case 2:
        return {{0, {},
                    Join(Join({{"pit1v", 12, {0, 0, 0, 1}}, {"pit2v", 13, {0, 0, 0, 0}}, {"pit3v", 14, {0, 0, 0, 2}},
                                  {"pit5v", 16, {0, 5, 0, 0}}, {"del1v", 19, {0, 4, 0, 1}, 20, {0, 4, 0, 2}},
                                  {"del3v", 18, {0, 4, 0, 0}}, {"del4v", 23, {0, 4, 0, 3}}, {"del7v", 25, kNone}},
                             kReverbOfSend1),
                        kModulation)},
            kSend2, kSend3, kSend4};
    // Configuration 3 has only two tabs; send 1 adds four fxeq controls at function 6 on even
    // fields 62..68.
    case 3:
        return {{0, {"Pit1", "Del1"},
                    Join(Join(Join(kSend1PitchDelay, kReverbOfSend1),
                             {{"fxeq1v", 62, {0, 6, 0, 0}}, {"fxeq2v", 64, {0, 6, 0, 1}}, {"fxeq3v", 66, {0, 6, 0, 2}},
                                 {"fxeq4v", 68, {0, 6, 0, 3}}}),
                        kModulation)},
            kSend2};
    // Configuration 4's second tab (index 1) still addresses send 0, using fields 13..26 and
    // 52..56.
    case 4:
        return {{0, {"Pit1", "Del1"},
                    Join({{"Pit1", 11, {0, 0, 0, 0}}, {"pit1v", 15, {0, 0, 1, 1}}, {"pit2v", 16, {0, 0, 1, 0}},
                             {"pit3v", 17, {0, 0, 1, 2}}, {"pit4v", 18, {0, 0, 1, 3}}, {"pit5v", 19, {0, 5, 0, 2}},
                             {"Del1", 27, {0, 4, 0, 0}}, {"del1v", 30, {0, 4, 1, 1}, 31, {0, 4, 1, 2}},
                             {"del3v", 29, {0, 4, 0, 1}}, {"del4v", 34, {0, 4, 1, 3}}, {"del6v", 28, {0, 4, 0, 2}},
                             {"del7v", 36, {0, 5, 0, 3}}, {"Rev1", 37, {0, 3, 1, 0}}, {"Inco1", 38, {0, 3, 0, 0}},
                             {"Inco2", 39, {0, 3, 0, 1}}, {"rev3v", 40, {0, 3, 0, 2}}, {"rev4v", 41, {0, 3, 0, 3}},
                             {"rev5v", 42, {0, 3, 1, 1}, 43, {0, 3, 1, 2}}, {"rev6v", 44, {0, 3, 1, 3}},
                             {"rev7v", 45, {0, 3, 2, 0}}, {"rev8v", 46, {0, 3, 2, 1}}, {"rev9v", 47, {0, 3, 3, 2}},
                             {"rev10v", 48, {0, 3, 3, 0}}, {"rev11v", 49, {0, 3, 2, 2}}, {"rev12v", 50, {0, 3, 2, 3}},
                             {"rev13v", 51, {0, 5, 1, 0}}, {"fxeq1v", 62, {0, 6, 2, 0}}, {"fxeq2v", 64, {0, 6, 2, 1}},
                             {"fxeq3v", 66, {0, 6, 2, 2}}, {"fxeq4v", 68, {0, 6, 2, 3}}},
                        kModulation)},
            {1, {"Del1"},
                {{"Pit1", 13, {0, 0, 0, 1}}, {"pit5v", 14, {0, 0, 0, 2}}, {"Del1", 52, {0, 6, 0, 0}},
                    {"del4v", 53, {0, 6, 1, 2}}, {"del5v", 54, {0, 6, 0, 2}}, {"del6v", 55, {0, 6, 1, 0}},
                    {"del7v", 56, {0, 5, 0, 0}}, {"Inco1", 20, {0, 0, 2, 0}}, {"Inco2", 21, {0, 0, 2, 1}},
                    {"rev3v", 22, {0, 0, 2, 2}}, {"rev4v", 23, {0, 0, 3, 1}}, {"rev5v", 25, {0, 0, 3, 2}},
                    {"rev6v", 24, {0, 0, 3, 0}}, {"rev7v", 26, {0, 5, 1, 3}}}}};
    default:
        return {};
    }
}

// The value label beside a slider: pit3v -> pitl_3, fxeq2v -> fxeql_1, Mlev1 -> FXml1.
QString LabelOf(const QString& slider)
{
    // Mlev keeps its digit: Mlev2 gives FXml2.
    if (slider.startsWith(QLatin1String("Mlev"))) return QStringLiteral("FXml") + slider.mid(4);
    // fxeq2v: mid(4) is "2v", chopped(1) leaves "2", and minus one gives fxeql_1, since these
    // labels count from 0.
    if (slider.startsWith(QLatin1String("fxeq")))
        return QStringLiteral("fxeql_%1").arg(slider.mid(4).chopped(1).toInt() - 1);
    // pit3v: left(3) "pit" plus "l_" plus mid(3) "3v" without its last letter gives pitl_3; rev10v
    // gives revl_10.
    return slider.left(3) + QStringLiteral("l_") + slider.mid(3).chopped(1);
}

// Hex text of one message for readable compares.
QString Hex(const SysexMessage& m)
{
    return QString::fromStdString(m.toHex());
}
// Hex text of each message in order.
QStringList Hex(const std::vector<SysexMessage>& ms)
{
    QStringList out;
    for (const SysexMessage& m : ms)
        out << Hex(m);
    return out;
}

// An EffectsRig with the editor window open; the constructor waits for the answer to opening's
// request and then clears received, so each test starts with nothing sent.
struct WindowRig : EffectsRig {
    std::unique_ptr<EffectEditorWindow> window;
    WindowRig()
    {
        // The window shares the rig's session, so its edits reach the simulated module.
        window = std::make_unique<EffectEditorWindow>(session);
        QVERIFY(answered([this] {
            window->open();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }));
        received.clear();
    }
    // Opening sets EffectEditorOpen to 1, and hiding keeps it set, so it is cleared here.
    ~WindowRig() { session.EffectEditorOpen = 0; }
    // findChild returns null when no child has that name; tests that need the control verify it
    // before use.
    template<class T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template<class T> T* find(const char* name) const { return find<T>(QString::fromLatin1(name)); }
    // The configuration chosen in Conf as a user does; waits for the re-read.
    void chooseConfiguration(int c)
    {
        // Emits activated, as a user's choice does, instead of setting the index, then waits until
        // the module has answered.
        QVERIFY(answered([&] { emit find<QComboBox>("Conf")->activated(c); }));
    }
    // Tabs are PanelLabels named BusCom_0..BusCom_3 and are switched by a click.
    void clickTab(int t) { QTest::mouseClick(find<PanelLabel>(QStringLiteral("BusCom_%1").arg(t)), Qt::LeftButton); }
    // A type list must be visible to be chosen; the choice is answered before this returns, so the
    // new layout is in place.
    void chooseType(const char* list, int index)
    {
        auto* box = find<QComboBox>(list);
        QVERIFY(box && box->isVisible());
        QVERIFY(answered([&] { emit box->activated(index); }));
    }
};

} // namespace

class FxfTest : public QObject {
    Q_OBJECT
private slots:
    // One data row per configuration 0..4, titled with its name.
    void everyControlOfEveryConfiguration_data()
    {
        QTest::addColumn<int>("configuration");
        for (int c = 0; c < 5; ++c)
            QTest::newRow(kEffectsConfigurationNames[static_cast<std::size_t>(c)].data()) << c;
    }
    // For each configuration, tab, and control in the tables: change it once, compare the exact
    // messages sent, then compare the module's field.
    void everyControlOfEveryConfiguration()
    {
        QFETCH(int, configuration);
        WindowRig rig;
        rig.chooseConfiguration(configuration);
        // Both the session and the simulated module must report the chosen configuration.
        QCOMPARE(rig.session.EffectConfigurationShown, configuration);
        QCOMPARE(rig.simConfiguration(), configuration);
        for (const Tab& tab : Configuration(configuration)) {
            rig.clickTab(tab.tab);
            QCOMPARE(rig.session.CurrentSendTab, tab.tab);
            // Resetting each type list to type 0 gives a known layout, in which every control
            // listed for the tab is present and visible.
            for (const char* list : tab.typeLists)
                rig.chooseType(list, 0);
            for (const Control& c : tab.controls) {
                const QString where = QStringLiteral("%1 on tab %2 (field %3)")
                                          .arg(QLatin1String(c.name))
                                          .arg(tab.tab + 1)
                                          .arg(c.field);
                rig.received.clear();
                int value = 0;
                bool typeList = false;
                // A combo box with that name is a list; otherwise the control must be a SoundTrack
                // slider with its value label.
                if (auto* box = rig.find<QComboBox>(c.name)) {
                    QVERIFY2(box->isVisible(), qPrintable(where));
                    const QString n = QString::fromLatin1(c.name);
                    // A type list is chosen again at 0; other lists advance one index and wrap, so
                    // index 3 of 4 becomes 0.
                    typeList = n == QLatin1String("Pit1") || n == QLatin1String("Del1") || n == QLatin1String("Rev1");
                    value = typeList ? 0 : (box->currentIndex() + 1) % box->count();
                    emit box->activated(value);
                } else {
                    auto* track = rig.find<SoundTrack>(c.name);
                    QVERIFY2(track && track->isVisible(), qPrintable(where));
                    auto* label = rig.find<PanelLabel>(LabelOf(QString::fromLatin1(c.name)));
                    QVERIFY2(label && label->isVisible(), qPrintable(where));
                    // CycleSlider gives the value that the next click on the label must produce;
                    // the click has to land exactly on it.
                    value = CycleSlider(track->value(), track->minimum(), track->maximum());
                    QTest::mouseClick(label, Qt::LeftButton);
                    QCOMPARE(track->value(), value);
                }
                std::vector<SysexMessage> expected;
                // A time row expects tens then units; for example, 123 sends 12 and then 3.
                if (c.units >= 0) {
                    expected.push_back(
                        EffectEdit(c.address.send, c.address.function, c.address.page, c.address.pot, value / 10));
                    expected.push_back(EffectEdit(c.unitsAddress.send, c.unitsAddress.function, c.unitsAddress.page,
                        c.unitsAddress.pot, value % 10));
                } else if (!c.address.none()) {
                    expected.push_back(
                        EffectEdit(c.address.send, c.address.function, c.address.page, c.address.pot, value));
                }
                // A type list also asks for a re-read after its edit.
                if (typeList) expected.push_back(kEditEffectsRequest);
                // On failure, the message shows both the sent and the expected hex lists.
                QVERIFY2(Hex(rig.received) == Hex(expected),
                    qPrintable(where + QStringLiteral(": ") + Hex(rig.received).join(QStringLiteral(", "))
                        + QStringLiteral(" instead of ") + Hex(expected).join(QStringLiteral(", "))));
                // Waits for the re-read so that the next control sees the new type's layout.
                if (typeList) QVERIFY(rig.awaitEffects());
                if (c.units >= 0) {
                    // value_or(-1) makes a field the module lacks fail the compare instead of
                    // throwing.
                    QCOMPARE(rig.simField(c.field).value_or(-1) * 10 + rig.simField(c.units).value_or(-1), value);
                } else if (!c.address.none()) {
                    // simField gives an optional; an empty one never equals value.
                    QVERIFY2(rig.simField(c.field) == value, qPrintable(where));
                }
            }
        }
    }

    // Dragging the pit5v slider sends one message per value change and records the whole drag as
    // one undo step.
    void aSliderDragSendsEveryStep()
    {
        WindowRig rig;
        rig.chooseConfiguration(0);
        rig.clickTab(0);
        auto* track = rig.find<SoundTrack>("pit5v"); // Pitch Mix 0..99
        QVERIFY(track->isVisible());
        rig.received.clear();
        // The undo count before the drag, used for the one-step check.
        const int steps = rig.session.History->undoCount(HistoryBuffer::Effects);
        const int y = track->height() / 2;
        QTest::mousePress(track, Qt::LeftButton, {}, QPoint(2, y));
        std::vector<SysexMessage> expected;
        int last = track->value();
        // Moves across x = 20..100; only moves that change the value expect a message, carrying
        // the new value at send 0, function 5, page 0, pot 0.
        for (int x : {20, 40, 60, 80, 100}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), track->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(track, &move);
            if (track->value() != last) expected.push_back(EffectEdit(0, 5, 0, 0, last = track->value()));
        }
        QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(100, y));
        // At least four of the five moves must change the value.
        QVERIFY(expected.size() >= 4);
        QCOMPARE(Hex(rig.received), Hex(expected));
        QCOMPARE(rig.find<PanelLabel>("pitl_5")->text(), QString::number(last));
        // Field 16 is pit5v in configuration 0.
        QCOMPARE(rig.simField(16).value(), last);
        // The whole drag is one step.
        QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Effects), steps + 1);
    }

    // A configuration choice resets the tab and shows only that configuration's tabs, panels, list
    // contents, and titles.
    void configurationChoicesShowTheirTabsPanelsAndLists()
    {
        WindowRig rig;
        rig.chooseConfiguration(0);
        rig.clickTab(2);
        rig.received.clear();
        rig.chooseConfiguration(3);
        // Only the first two messages are compared.
        QCOMPARE(Hex(rig.received).mid(0, 2),
            (QStringList {Hex(ConfigurationChange(EffectsRig::kChannel, 3)), Hex(kEditEffectsRequest)}));
        QCOMPARE(rig.session.CurrentSendTab, 0); // Send 3 was on show: Send 1
        QVERIFY(rig.find<PanelLabel>("BusCom_1")->isVisible());
        QVERIFY(!rig.find<PanelLabel>("BusCom_2")->isVisible());
        QVERIFY(!rig.find<PanelLabel>("BusCom_3")->isVisible());
        QVERIFY(rig.find<QWidget>("Equalizer")->isVisible());
        // The size of the MDes1 destination list depends on the configuration: 37 here and 21 in
        // configuration 1.
        QCOMPARE(rig.find<QComboBox>("MDes1")->count(), 37);
        // fxeql_0 shows field 62 through EffectDisplayText as an EQ low frequency.
        QCOMPARE(rig.find<PanelLabel>("fxeql_0")->text(),
            QString::fromStdString(EffectDisplayText(EffectDisplay::EqLowFrequency, rig.simField(62).value())));

        rig.chooseConfiguration(4);
        QCOMPARE(rig.find<PanelLabel>("BusCom_1")->text(), QStringLiteral("Lezlie/Overdrive"));
        // In configuration 4, tab 1 gets a longer title and a wider label than tab 0.
        QVERIFY(rig.find<PanelLabel>("BusCom_1")->width() > rig.find<PanelLabel>("BusCom_0")->width());
        rig.clickTab(1);
        QCOMPARE(rig.find<PanelLabel>("PitchTitle")->text(), QStringLiteral(" Lezlie"));
        QCOMPARE(rig.find<PanelLabel>("DelayTitle")->text(), QStringLiteral(" Overdrive"));
        QCOMPARE(rig.find<QComboBox>("Rev1")->itemText(0), QStringLiteral("LEZLIE"));
        QCOMPARE(rig.find<QComboBox>("Pit1")->count(), 4);
        QCOMPARE(rig.find<QComboBox>("Inco2")->count(), 10);
        QCOMPARE(rig.find<QComboBox>("MDes2")->itemText(22), QStringLiteral("LEZ MOTOR"));
        QVERIFY(!rig.find<QWidget>("Equalizer")->isVisible());
        QCOMPARE(rig.find<PanelLabel>("revp_4")->text(), QStringLiteral(" Speed"));

        // A refresh keeps the Lezlie/Overdrive tab; the selection a refresh makes sends nothing.
        rig.received.clear();
        // Command1 refreshes: it sends only the request, and both the tab and the configuration
        // stay as they were.
        QTest::mouseClick(rig.find<PanelLabel>("Command1"), Qt::LeftButton);
        QVERIFY(rig.awaitEffects());
        QCOMPARE(Hex(rig.received), QStringList {Hex(kEditEffectsRequest)});
        QCOMPARE(rig.session.CurrentSendTab, 1);
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), 4);

        // Back to configuration 1: the destination lists follow.
        rig.chooseConfiguration(1);
        QCOMPARE(rig.find<QComboBox>("MDes1")->count(), 21);
        QCOMPARE(rig.find<QComboBox>("MDes1")->itemText(7), QStringLiteral("R1 CHRS IN"));
    }

    // Esc only hides the editor, which stays flagged open, so a paste made while it is hidden
    // still updates its controls.
    void aDumpReceivedWhileHiddenUpdatesTheWindow()
    {
        WindowRig rig;
        rig.chooseConfiguration(1);
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QVERIFY(!rig.window->isVisible());
        QCOMPARE(rig.session.EffectEditorOpen, 1);
        // Another editor's paste puts configuration 2 into the edit effects.
        SysexMessage two = rig.sim().model().userEffects(2).retargeted(opcode::EditEffectsDump, 1);
        rig.session.EffectsDump = two;
        rig.midi->dispatcher().PasteEffectsDump();
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), 2);
        QCOMPARE(rig.find<PanelLabel>("PitchTitle")->text(), QStringLiteral(" Lezlie"));
        // The paste also reached the module.
        QCOMPARE(rig.simConfiguration(), 2);
    }

    // A configuration outside 0..4 shows no tab or panel, and edits made while it is shown send
    // nothing.
    void noConfigurationShowsNoTabOrPanelAndSendsNothing()
    {
        WindowRig rig;
        rig.chooseConfiguration(0);
        std::vector<std::uint8_t> bytes = InitialEffectsDump().bytes();
        // Packs 9 into the data part of the dump, which skips the 7 header bytes and the final F7;
        // the re-read then reads it back as Effects[10].
        WritePackedBits(std::span<std::uint8_t>(bytes).subspan(7, bytes.size() - 8), 70, 73, 9);
        rig.session.EffectsDump = SysexMessage(bytes);
        rig.received.clear();
        rig.window->editing().Effect_ChangeN();
        QCOMPARE(rig.session.Effects[10], 9);
        // -1 means Conf has no item selected.
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), -1);
        for (int t = 0; t < 4; ++t)
            QVERIFY(!rig.find<PanelLabel>(QStringLiteral("BusCom_%1").arg(t))->isVisible());
        for (const char* panel : {"Pitch", "Delay", "Reverb", "Equalizer", "Modulat"})
            QVERIFY2(!rig.find<QWidget>(panel)->isVisible(), panel);
        // Clicking the hidden first tab and editing a field both still send nothing.
        QTest::mouseClick(rig.find<PanelLabel>("BusCom_0"), Qt::LeftButton);
        rig.window->editing().EditEffectField(84, 3);
        QVERIFY(rig.received.empty());
    }

    // Initialize FX in MixProgramEdit sends the initial dump with byte 6 set to 1, and the module
    // keeps it.
    void initializeAndLoad()
    {
        WindowRig rig;
        rig.session.WorkMode = WorkMode::MixProgramEdit;
        rig.window->findChild<QAction*>(QStringLiteral("mnuInitFx"))->trigger();
        QCOMPARE(rig.received.size(), std::size_t {1});
        std::vector<std::uint8_t> expected = InitialEffectsDump().bytes();
        expected[6] = 0x01;
        QCOMPARE(rig.received[0].bytes(), expected);
        QCOMPARE(rig.simEffects().bytes(), expected);
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), static_cast<int>(rig.session.Effects[10]));

        // Load Single FX: the dialog's filters, then the file is shown and not sent.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("four.qfx"));
        const SysexMessage four = rig.sim().model().userEffects(4);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(four.bytes().data()), static_cast<qint64>(four.size()));
        f.close();
        QString filter, title;
        EffectEditorWindow::Hooks hooks;
        // Stands in for the file dialog, recording the title and filter it was given and returning
        // the prepared file.
        hooks.chooseFile = [&](const QString& t, const QString& f2, const QString&) {
            title = t;
            filter = f2;
            // A dialog takes the activation away and gives it back.
            QWidget dialog;
            dialog.show();
            dialog.activateWindow();
            QTest::qWait(20);
            dialog.hide();
            rig.window->activateWindow();
            QTest::qWait(20);
            return path;
        };
        // Hooks are set after the window is built; only the ones set here replace its default
        // behaviour.
        rig.window->setHooks(hooks);
        rig.received.clear();
        rig.window->findChild<QAction*>(QStringLiteral("mnuLoadFx"))->trigger();
        QCOMPARE(title, QStringLiteral("Load Single Effect"));
        // The second filter entry, after ";;", is the sysex filter.
        QVERIFY(filter.split(QStringLiteral(";;")).at(1) == QStringLiteral("Sysex (*.syx)"));
        QVERIFY2(rig.received.empty(), "a loaded effect is shown, not sent");
        QCOMPARE(rig.session.EffectsDump, four);
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), 4);
        // The status bar says the loaded effect was not sent.
        QVERIFY(rig.find<QStatusBar>("StatusBar1")->currentMessage().contains(QStringLiteral("not sent")));
    }

    // Ctrl+Z undoes, while Ctrl+Shift+Z and Ctrl+Y both redo, each through the same single
    // message.
    void undoAndRedoByShortcut()
    {
        WindowRig rig;
        rig.chooseConfiguration(0);
        rig.clickTab(0);
        rig.chooseType("Del1", 0);
        auto* label = rig.find<PanelLabel>("dell_4"); // Feedback, 0..99
        auto* track = rig.find<SoundTrack>("del4v");
        const int old = track->value();
        // The value that the click on the label is expected to set.
        const int next = CycleSlider(old, 0, 99);
        QTest::mouseClick(label, Qt::LeftButton);
        rig.received.clear();
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Hex(rig.received), QStringList {Hex(EffectEdit(0, 4, 1, 3, old))});
        QCOMPARE(label->text(), QString::number(old));
        QCOMPARE(track->value(), old);
        rig.received.clear();
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Hex(rig.received), QStringList {Hex(EffectEdit(0, 4, 1, 3, next))});
        QCOMPARE(label->text(), QString::number(next));
        rig.received.clear();
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(rig.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(
            Hex(rig.received), (QStringList {Hex(EffectEdit(0, 4, 1, 3, old)), Hex(EffectEdit(0, 4, 1, 3, next))}));

        // A step of another configuration is passed over with a note.
        rig.chooseConfiguration(3);
        rig.received.clear();
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier); // the configuration choice
        QCOMPARE(Hex(rig.received),
            (QStringList {Hex(ConfigurationChange(EffectsRig::kChannel, 0)), Hex(kEditEffectsRequest)}));
        QVERIFY(rig.awaitEffects());
        QCOMPARE(rig.find<QComboBox>("Conf")->currentIndex(), 0);
        rig.chooseConfiguration(3);
        // Clears the history so that the only step left is the next edit, recorded while
        // configuration 0 is shown.
        rig.session.History->clear(HistoryBuffer::Effects);
        rig.session.EffectConfigurationShown = 0;
        rig.window->editing().EditEffectField(23, 5);
        // Configuration 3 is now shown, so undoing the step made under 0 is passed over.
        rig.session.EffectConfigurationShown = 3;
        rig.received.clear();
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rig.received.empty());
        QVERIFY(rig.find<QStatusBar>("StatusBar1")->currentMessage().contains(QStringLiteral("passed over")));
    }

    // Keys that are not shortcuts go to the player; shortcuts and Esc do not.
    void keysGoToThePlayerAndEscHides()
    {
        WindowRig rig;
        KeyPlayer player(rig.session);
        QList<int> statuses;
        // Keeps only the high nibble of each status, so the check holds on any channel.
        player.setSender([&statuses](int status, int, int) { statuses << (status & 0xF0); });
        QTest::keyClick(rig.window.get(), Qt::Key_X);
        // X plays a note on (0x90) and then a note off (0x80).
        QCOMPARE(statuses, (QList<int> {0x90, 0x80}));
        QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(statuses.size(), 2); // never to the player
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QVERIFY(!rig.window->isVisible());
        // Opening again refreshes.
        rig.received.clear();
        // Opening the window again sends exactly one request.
        rig.window->open();
        QVERIFY(rig.awaitEffects());
        QCOMPARE(Hex(rig.received), QStringList {Hex(kEditEffectsRequest)});
    }

    // The caption follows the work mode; in Program mode it uses the program name from the hook.
    void captionsAndMenus()
    {
        WindowRig rig;
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Effect Editor - Mix Mode Program Edit"));
        rig.session.WorkMode = WorkMode::Mix;
        QCOMPARE(rig.window->caption(), QStringLiteral("Effect Editor - Mix Mode"));
        rig.session.WorkMode = WorkMode::Program;
        EffectEditorWindow::Hooks hooks;
        hooks.programName = [] { return QStringLiteral("Warm Pad"); };
        rig.window->setHooks(hooks);
        QCOMPARE(rig.window->caption(), QStringLiteral("Effect Editor - Warm Pad  FX"));
        // These actions are disabled until something is registered to open them.
        for (const char* name : {"mnuCopyFrom", "mnuWrite", "mnuFxLibrary"})
            QVERIFY2(!rig.window->findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
        bool opened = false;
        // Registering a Write opener enables mnuWrite, and triggering it calls the opener.
        rig.window->setOpener(EffectEditorWindow::Opener::Write, [&] { opened = true; });
        auto* write = rig.window->findChild<QAction*>(QStringLiteral("mnuWrite"));
        QVERIFY(write->isEnabled());
        write->trigger();
        QVERIFY(opened);
    }

    // The main window's menu entry and toolbar action are both enabled; the editor they open takes
    // its Write and FX Library actions from the main window's registrations.
    void theMainWindowOpensIt()
    {
        EffectsRig rig;
        std::unique_ptr<MainWindow> main(BuildMainWindow(rig.session, *rig.midi, nullptr));
        QAction* entry = main->actionFor(window_key::EffectEditor);
        QVERIFY(entry && entry->isEnabled());
        bool toolbar = false;
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (a->property("windowKey").toString() == window_key::EffectEditor) toolbar = a->isEnabled();
        QVERIFY(toolbar);
        entry->trigger();
        auto* editor = main->findChild<EffectEditorWindow*>();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(rig.awaitEffects());
        // "&Write" and "FX Library" follow the main window's entries.
        auto* write = editor->findChild<QAction*>(QStringLiteral("mnuWrite"));
        QVERIFY(write->isEnabled());
        auto* library = editor->findChild<QAction*>(QStringLiteral("mnuFxLibrary"));
        QVERIFY(library->isEnabled());
        library->trigger();
        QWidget* effectLibrary = main->findChild<QWidget*>(QStringLiteral("LibEff"));
        QVERIFY(effectLibrary && effectLibrary->isVisible());
        effectLibrary->hide();
        bool writeOpened = false;
        // After a WriteEffect window is registered, the editor's Write action calls it.
        main->registerWindow(window_key::WriteEffect, [&] { writeOpened = true; });
        QVERIFY(write->isEnabled());
        write->trigger();
        QVERIFY(writeOpened);
        QVERIFY(editor->findChild<QAction*>(QStringLiteral("mnuCopyFrom"))->isEnabled());
        rig.session.EffectEditorOpen = 0;
    }

    // With TONESMITH_SHOTS set: every configuration's first tab and the Lezlie/Overdrive tab as pictures.
    void screenshots()
    {
        // Runs only when TONESMITH_SHOTS names a folder; otherwise the test is skipped.
        const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
        if (dir.isEmpty())
            QSKIP("TONESMITH_SHOTS not set");
        WindowRig rig;
        QDir().mkpath(dir);
        for (int c = 0; c < 5; ++c) {
            rig.chooseConfiguration(c);
            rig.clickTab(0);
            // Saves one picture per configuration, numbered 1 to 5.
            rig.window->grab().save(dir + QStringLiteral("/fxf-config%1.png").arg(c + 1));
        }
        // The loop ends on configuration 4, so tab 1 is its Lezlie/Overdrive tab.
        rig.clickTab(1);
        rig.window->grab().save(dir + QStringLiteral("/fxf-config5-lezlie-overdrive.png"));
    }
};

QTEST_MAIN(FxfTest)
#include "effect_editor_window_test.moc"
