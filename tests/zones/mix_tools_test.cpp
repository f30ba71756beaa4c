// The mix tools against the in-process simulator: every slider of MixToolsWindow and `MixGang` moved on
// all sixteen channels, checked in the module's edit mix and in the mix strip; the restore table,
// the channel menu, value labels that cycle, and undo/redo.
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "codec/mix_fields.h"
#include "main_window/mix_tools_window.h"
#include "rig.h"
#include "support/shots.h"
#include "widgets/panel_label.h"
#include "widgets/strip_list.h"

using namespace tonesmith;
using tonesmith::test::Rig;
using widgets::PanelLabel;
using widgets::StripList;

namespace {

// Drives the mix tools on test::Rig. A left click on a strip column opens MixToolsWindow ("oxmix")
// for that row's channel. A right click opens MixGang, which has one slider for each of the
// sixteen channels. The slots move sliders and then compare three places: the tool's value label
// (MixToolText), the strip list cell (MixStripText) and the simulator's mix. stripColumn gives the
// strip column for a field, and valueFor spreads the test values across each field's range. Other
// slots check the restore button, undo and redo through the mix history, and the window's keys.
class MixToolsTest : public QObject {
    Q_OBJECT
private slots:
    void textsOfTheFieldTable();
    void oxmixMovesEveryChannelsThreeFields();
    void oxmixRestoreUsesTheChosenChannelsActivationValues();
    void gangMovesEveryChannelInEachField();
    void gangEditsUndoAndRedoOnTheModule();
    void screenshots();
};

// The strip column that shows `field`.
QString stripColumn(int field)
{
    // Any field not named here maps to C_MixPar_1, where the gang test reads pan values.
    switch (field) {
    case mix_field::Volume:
        return QStringLiteral("C_MixVol");
    case mix_field::FxLevel:
        return QStringLiteral("C_MixFx");
    case mix_field::Semitone:
        return QStringLiteral("C_MixSt");
    default:
        return QStringLiteral("C_MixPar_1");
    }
}

// A value for channel c inside the field's range, the landmarks included.
int valueFor(const MixToolField& f, int c)
{
    // Channel 0 gets the maximum and channel 1 the minimum. The rest step by 7 and wrap within the
    // range. For Semitone (-12 to 12, 25 values), c = 3 gives -12 + 21 = 9, and c = 5 gives -12 +
    // 35 % 25 = -2.
    if (c == 0) return f.maximum;
    if (c == 1) return f.minimum;
    return f.minimum + (c * 7) % (f.maximum - f.minimum + 1);
}

void MixToolsTest::textsOfTheFieldTable()
{
    struct Case {
        int field, value;
        const char* tool;
        const char* strip;
    };
    // Tool and strip texts mostly agree. FxLevel 100 is the exception: it reads "PRG" in the tool
    // but "PR" in the strip.
    const Case cases[] = {
        {mix_field::FxLevel, 100, "PRG", "PR"},
        {mix_field::FxLevel, 99, "99", "99"},
        {mix_field::Pan, 7, "PR", "PR"},
        {mix_field::Pan, 0, "3<", "3<"},
        {mix_field::Pan, 3, "><", "><"},
        {mix_field::Semitone, -12, "-12", "-12"},
        {mix_field::Volume, 0, "0", "0"},
    };
    for (const Case& c : cases) {
        QCOMPARE(MixToolText(c.field, c.value), std::string(c.tool));
        QCOMPARE(MixStripText(c.field, c.value), std::string(c.strip));
    }
}

void MixToolsTest::oxmixMovesEveryChannelsThreeFields()
{
    Rig rig;
    auto* volume = rig.find<StripList>("C_MixVol");
    // Row 2 is channel 3, because the title counts channels from 1.
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->rowRect(2).center());
    MixToolsWindow* tool = nullptr;
    QTRY_VERIFY((tool = rig.find<MixToolsWindow>("oxmix")) && tool->isVisible());
    QTRY_COMPARE(tool->windowTitle(), QStringLiteral("MIX (Chn 3)"));
    // Beside the list.
    QCOMPARE(tool->frameGeometry().left(), volume->mapToGlobal(QPoint(volume->width(), 0)).x());
    const int fields[3] = {mix_field::Volume, mix_field::FxLevel, mix_field::Semitone};
    for (int c = 0; c < 16; ++c) {
        // Each channel is chosen through its menu action. CurrentChannel follows, and the title
        // shows c + 1.
        tool->channelMenu()->findChild<QAction*>(QStringLiteral("mnuX_%1").arg(c))->trigger();
        QCOMPARE(rig.session.CurrentChannel, c);
        QCOMPARE(tool->windowTitle(), QStringLiteral("MIX (Chn %1)").arg(c + 1));
        for (int k = 0; k < 3; ++k) {
            // Slider k edits fields[k], and its range must match that field's row in
            // kMixToolFields.
            const MixToolField& f = kMixToolFields[static_cast<std::size_t>(MixToolFieldIndex(fields[k]))];
            auto* slider = tool->findChild<QSlider*>(QStringLiteral("vs_%1").arg(k));
            QCOMPARE(slider->minimum(), f.minimum);
            QCOMPARE(slider->maximum(), f.maximum);
            // Offsetting by k gives the three fields different landmarks on one channel. On
            // channel 0, volume gets its maximum and FX level its minimum.
            const int v = valueFor(f, c + k);
            slider->setValue(v);
            QCOMPARE(tool->findChild<PanelLabel*>(QStringLiteral("sv_%1").arg(k))->text(),
                QString::fromStdString(MixToolText(fields[k], v)));
            QCOMPARE(rig.find<StripList>(stripColumn(fields[k]))->text(c),
                QString::fromStdString(MixStripText(fields[k], v)));
        }
    }
    // After all 48 edits the simulator's mix matches the session's.
    QTRY_COMPARE(rig.simMix().MixChannel, rig.session.Mix.MixChannel);
    // A value label cycles its slider: minimum, middle, maximum.
    auto* semitone = tool->findChild<QSlider*>("vs_2");
    auto* label = tool->findChild<PanelLabel*>("sv_2");
    semitone->setValue(-12);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(semitone->value(), 0);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(semitone->value(), 12);
    // The last channel chosen was 16 (index 15), so the cycled semitone lands there.
    QTRY_COMPARE(rig.simMixField(15, mix_field::Semitone), 12);
    // Esc hides; the window stays loaded.
    QTest::keyClick(tool, Qt::Key_Escape);
    QVERIFY(!tool->isVisible());
    QVERIFY(rig.find<MixToolsWindow>("oxmix"));
}

void MixToolsTest::oxmixRestoreUsesTheChosenChannelsActivationValues()
{
    Rig rig;
    auto* fx = rig.find<StripList>("C_MixFx");
    QTest::mouseClick(fx, Qt::LeftButton, {}, fx->rowRect(0).center());
    MixToolsWindow* tool = nullptr;
    QTRY_VERIFY((tool = rig.find<MixToolsWindow>("oxmix")) && tool->isActiveWindow());
    // Keeps the mix as it was before any edit, which the restore must bring back.
    const auto start = rig.session.Mix.MixChannel;
    tool->channelMenu()->findChild<QAction*>("mnuX_6")->trigger();
    for (int k = 0; k < 3; ++k)
        tool->findChild<QSlider*>(QStringLiteral("vs_%1").arg(k))->setValue(k == 2 ? -5 : 77);
    QTRY_COMPARE(rig.simMixField(6, mix_field::Volume), 77);
    // The restore puts the whole mix back to its starting values, in the simulator and in the
    // strip.
    QTest::mouseClick(tool->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
    QTRY_COMPARE(rig.simMix().MixChannel, start);
    QCOMPARE(rig.find<StripList>("C_MixVol")->text(6), QString::number(start[6][mix_field::Volume]));
    // Restore is one step: undo brings channel 7's edits back.
    rig.history().undo(HistoryBuffer::Mix);
    QTRY_COMPARE(rig.simMixField(6, mix_field::FxLevel), 77);
    QCOMPARE(rig.simMixField(6, mix_field::Semitone), -5);
}

void MixToolsTest::gangMovesEveryChannelInEachField()
{
    Rig rig;
    // A right-button press on the semitone column shows the semitone sliders.
    auto* semitone = rig.find<StripList>("C_MixSt");
    QTest::mouseClick(semitone, Qt::RightButton, {}, semitone->rowRect(4).center());
    MixGang* gang = nullptr;
    QTRY_VERIFY((gang = rig.find<MixGang>("MixGang")) && gang->isVisible());
    // The gang opens on the field of the column that was clicked, with each slider at the
    // session's current value.
    QCOMPARE(gang->chosenField(), mix_field::Semitone);
    for (int c = 0; c < 16; ++c) {
        auto* s = gang->findChild<QSlider*>(QStringLiteral("vs_%1").arg(c));
        QCOMPARE(s->minimum(), -12);
        QCOMPARE(s->maximum(), 12);
        QCOMPARE(s->value(), int(rig.session.Mix.MixChannel[c][mix_field::Semitone]));
    }
    auto* list = gang->findChild<QListWidget*>("List1");
    // The four rows of List1 choose the fields in kMixToolFields order, and every channel's slider
    // is moved in each.
    for (int row = 0; row < 4; ++row) {
        const MixToolField& f = kMixToolFields[static_cast<std::size_t>(row)];
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(gang->chosenField(), f.field);
        for (int c = 0; c < 16; ++c) {
            const int v = valueFor(f, c + row);
            gang->findChild<QSlider*>(QStringLiteral("vs_%1").arg(c))->setValue(v);
            QCOMPARE(gang->findChild<PanelLabel*>(QStringLiteral("Label1_%1").arg(c))->text(),
                QString::fromStdString(MixToolText(f.field, v)));
            QCOMPARE(
                rig.find<StripList>(stripColumn(f.field))->text(c), QString::fromStdString(MixStripText(f.field, v)));
        }
        QTRY_COMPARE(rig.simMix().MixChannel, rig.session.Mix.MixChannel);
    }
    // Channel 5's pan slider at 7 hands the pan to the program.
    gang->findChild<QSlider*>("vs_4")->setValue(0);
    gang->findChild<QSlider*>("vs_4")->setValue(7);
    QTRY_COMPARE(rig.simMixField(4, mix_field::Pan), 7);
    QCOMPARE(rig.find<StripList>("C_MixPar_1")->text(4), QStringLiteral("PR"));
    QCOMPARE(gang->findChild<PanelLabel*>("Label1_4")->text(), QStringLiteral("PR"));
    // Done unloads it.
    QPointer<MixGang> gone = gang;
    QTest::mouseClick(gang->findChild<QPushButton*>("SSCommand2"), Qt::LeftButton);
    QTRY_VERIFY(!gone);
}

void MixToolsTest::gangEditsUndoAndRedoOnTheModule()
{
    Rig rig;
    auto* volume = rig.find<StripList>("C_MixVol");
    QTest::mouseClick(volume, Qt::RightButton, {}, volume->rowRect(0).center());
    MixGang* gang = nullptr;
    QTRY_VERIFY((gang = rig.find<MixGang>("MixGang")) && gang->isActiveWindow());
    const auto before = rig.simMix().MixChannel;
    for (int c = 0; c < 16; ++c)
        gang->findChild<QSlider*>(QStringLiteral("vs_%1").arg(c))->setValue(c * 5);
    QTRY_COMPARE(rig.simMixField(15, mix_field::Volume), 75);
    const auto after = rig.simMix().MixChannel;
    // The undo text names the last edit, channel 16 volume.
    QCOMPARE(rig.history().undoText(HistoryBuffer::Mix), QStringLiteral("&Undo Chn 16 Volume"));
    // The keys reach the window's history, never the player.
    while (rig.history().canUndo(HistoryBuffer::Mix))
        QTest::keyClick(gang, Qt::Key_Z, Qt::ControlModifier);
    // Undoing every step restores the module, the slider and the strip to their values before the
    // edits.
    QTRY_COMPARE(rig.simMix().MixChannel, before);
    QCOMPARE(gang->findChild<QSlider*>("vs_9")->value(), int(before[9][mix_field::Volume]));
    QCOMPARE(rig.find<StripList>("C_MixVol")->text(9), QString::number(before[9][mix_field::Volume]));
    // Redoing every step brings back the edited mix, including channel 10 at 45.
    while (rig.history().canRedo(HistoryBuffer::Mix))
        QTest::keyClick(gang, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(rig.simMix().MixChannel, after);
    QCOMPARE(gang->findChild<QSlider*>("vs_9")->value(), 45);
}

void MixToolsTest::screenshots()
{
    Rig rig;
    auto* volume = rig.find<StripList>("C_MixVol");
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->rowRect(0).center());
    MixToolsWindow* tool = nullptr;
    QTRY_VERIFY((tool = rig.find<MixToolsWindow>("oxmix")) && tool->isVisible());
    test::SaveShot(tool, QStringLiteral("oxmix.png"));
    // The All entry of the channel menu opens the gang from the tool window.
    tool->findChild<QMenu*>("chn")->findChild<QAction*>("mnuAll")->trigger();
    MixGang* gang = nullptr;
    QTRY_VERIFY((gang = rig.find<MixGang>("MixGang")) && gang->isVisible());
    gang->chooseField(3);
    test::SaveShot(gang, QStringLiteral("MixGang-pan.png"));
}

} // namespace

QTEST_MAIN(MixToolsTest)
#include "mix_tools_test.moc"
