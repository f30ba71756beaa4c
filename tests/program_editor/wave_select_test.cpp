// The wave select window driven with the mouse and keys against the simulated module: group and
// voice picks, the search field, Restore, the enable pictures, refills and undo.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "codec/wave_names.h"
#include "midi/edit_history.h"
#include "perform/key_player.h"
#include "program_editor/wave_select_window.h"
#include "protocol/edit_messages.h"
#include "sub_editor_rig.h"
#include "widgets/light.h"

using namespace tonesmith;
using test::SubEditorRig;

namespace {

constexpr int kSound = 2; // sound 3

QString hex(const std::optional<SysexMessage>& m)
{
    return m ? QString::fromStdString(m->toHex()) : QString();
}

QStringList hexes(const std::vector<SysexMessage>& messages)
{
    QStringList out;
    for (const SysexMessage& m : messages)
        out << QString::fromStdString(m.toHex());
    return out;
}

QListWidget* list(WaveSelectWindow* w, const char* name)
{
    return w->findChild<QListWidget*>(QString::fromLatin1(name));
}

// Clicks row `row` of a list as a person would: scrolled into view, then clicked.
void clickRow(QListWidget* l, int row)
{
    QListWidgetItem* item = l->item(row);
    QVERIFY(item);
    l->scrollToItem(item);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
}

QStringList texts(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

struct Opened {
    SubEditorRig rig;
    WaveSelectWindow* w = nullptr;
    Opened()
    {
        rig.setTypes({0, 1, 0, 0});
        rig.session.CurrentSound = kSound;
        w = rig.subs->waveSelect();
        rig.subs->openWaveSelect();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    int field(int f) { return rig.simProgram().SoundParams[kSound][static_cast<std::size_t>(f)]; }
};

} // namespace

class WaveSelectTest : public QObject {
    Q_OBJECT
private slots:
    void picksSendGroupThenVoice()
    {
        Opened o;
        WaveSelectWindow* w = o.w;
        QCOMPARE(w->windowTitle(), QStringLiteral("WAVE SELECT (Sound 3)"));
        QCOMPARE(o.rig.session.ActiveSubEditor, 8);
        QVERIFY(o.rig.received.empty()); // opening sends nothing
        QListWidget* groups = list(w, "SGList");
        QListWidget* voices = list(w, "SVlist");
        QCOMPARE(groups->count(), 48);
        QCOMPARE(groups->currentRow(), int(o.rig.session.Program.SoundParams[kSound][1]));

        // A group goes out at once; the voice keeps its number until one is chosen.
        const int oldVoice = o.field(2);
        clickRow(groups, 3);
        QStringList expected {hex(VoiceGroupMessage(4, kSound, 3))};
        if (oldVoice > 28) expected << hex(SoundParamMessage(4, kSound, 2, 28));
        QCOMPARE(hexes(o.rig.received), expected);
        QCOMPARE(voices->count(), 29); // "Guitar": OFF and 28 voices
        QCOMPARE(voices->item(1)->text(), QStringLiteral(" Steel String"));
        QCOMPARE(o.field(1), 3);
        QCOMPARE(o.field(2), std::min(oldVoice, 28));
        o.rig.received.clear();
        clickRow(voices, 5);
        QCOMPARE(hexes(o.rig.received), QStringList {hex(SoundParamMessage(4, kSound, 2, 5))});
        QCOMPARE(o.field(2), 5);
        QVERIFY(o.rig.sameSounds());

        // "Cart 1" lists 128 empty voices; "Percus" has an empty line at 28.
        clickRow(groups, 16);
        QCOMPARE(voices->count(), 128);
        for (const QString& t : texts(voices))
            QVERIFY(t.trimmed().isEmpty());
        clickRow(groups, 14);
        QCOMPARE(voices->count(), 35);
        QVERIFY(voices->item(28)->text().trimmed().isEmpty());
        QCOMPARE(voices->item(27)->text(), QStringLiteral(" TalkingDrum"));
        QCOMPARE(voices->item(29)->text(), QStringLiteral(" Tambourine"));

        // "Restore" puts back the group and voice found at activation, each sent.
        const WaveSelectWindow::Wave before = w->snapshot()[kSound];
        o.rig.received.clear();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("SSCommand2")), Qt::LeftButton);
        QCOMPARE(hexes(o.rig.received),
            (QStringList {
                hex(VoiceGroupMessage(4, kSound, before.group)), hex(SoundParamMessage(4, kSound, 2, before.voice))}));
        QCOMPARE(o.field(1), before.group);
        QCOMPARE(o.field(2), before.voice);
        QCOMPARE(groups->currentRow(), before.group);
        QCOMPARE(voices->currentRow(), before.voice);
    }

    void drumSoundHidesAndTypeSwitchCloses()
    {
        Opened o;
        o.rig.session.CurrentSound = 1; // a drum sound
        o.rig.subs->openWaveSelect();
        QVERIFY(!o.w->isVisible());
        QVERIFY(o.rig.received.empty());
        // Shown for sound 3 again, then sound 3 becomes a drum sound: the window goes.
        o.rig.session.CurrentSound = kSound;
        o.rig.subs->openWaveSelect();
        QVERIFY(o.w->isVisible());
        o.rig.send().SetSoundType(1);
        QVERIFY(!o.w->isVisible());
        // A working-mode change closes it too.
        o.rig.send().SetSoundType(0);
        o.rig.subs->openWaveSelect();
        QVERIFY(o.w->isVisible());
        emit o.rig.session.closeSoundSubEditors();
        QVERIFY(!o.w->isVisible());
    }

    void soundMenuSwitchRefillsWithoutSending()
    {
        Opened o;
        // A right click on the group list asks for the "Sound" menu.
        int menus = 0;
        o.rig.session.SubEditors.soundMenu = [&menus](const QPoint&) { ++menus; };
        QListWidget* groups = list(o.w, "SGList");
        // Through the window, as the platform delivers it: press, context menu, release.
        QTest::mouseClick(o.w->windowHandle(), Qt::RightButton, {}, groups->viewport()->mapTo(o.w, QPoint(5, 5)));
        QCOMPARE(menus, 1);
        auto* label = o.w->findChild<QLabel*>(QStringLiteral("label"));
        QVERIFY(label && !label->isVisible());
        const QString caption = label->text();
        o.rig.session.CurrentSound = 3;
        o.rig.subs->refreshActiveSubEditor();
        QVERIFY(label->text() != caption);
        QCOMPARE(o.w->windowTitle(), QStringLiteral("WAVE SELECT (Sound 4)"));
        QCOMPARE(list(o.w, "SGList")->currentRow(), int(o.rig.session.Program.SoundParams[3][1]));
        QVERIFY(o.rig.received.empty());
        // A pick now edits sound 4.
        clickRow(list(o.w, "SVlist"), 1);
        QCOMPARE(hexes(o.rig.received), QStringList {hex(SoundParamMessage(4, 3, 2, 1))});
    }

    void enablePictures()
    {
        Opened o;
        auto* light = o.w->findChild<widgets::Light*>(QStringLiteral("sndenb_0"));
        QVERIFY(light);
        QCOMPARE(light->toolTip(), QStringLiteral("Sound 1 Enable ON/OFF"));
        const int before = o.rig.session.Program.SoundParams[0][120];
        QCOMPARE(light->isOn(), before != 0);
        QTest::mouseClick(light, Qt::LeftButton);
        QCOMPARE(hexes(o.rig.received), QStringList {hex(SoundEnableMessage(4, 0, false, before ? 0 : 1))});
        QCOMPARE(light->isOn(), before == 0);
        QCOMPARE(int(o.rig.simProgram().SoundParams[0][120]), before ? 0 : 1);
    }

    void searchNarrowsPicksAndClears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("sitar") << "sitar" << QStringList {"Sitar (Ethnic)", "Sitar Wave (Ethnic)"};
        QTest::newRow("upper case") << "SITAR" << QStringList {"Sitar (Ethnic)", "Sitar Wave (Ethnic)"};
        QTest::newRow("across groups") << "harp"
                                       << QStringList {"Harpsicord (Pianos)", "VeAttklHarpsi (Pianos)",
                                              "HarpsiWave (Pianos)", "Nylon/Harp (Guitar)", "Harp (Strings)"};
        QTest::newRow("nothing") << "qqq" << QStringList {WaveSelectWindow::NoWaveFoundText(QStringLiteral("qqq"))};
    }
    void searchNarrowsPicksAndClears()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Opened o;
        WaveSelectWindow* w = o.w;
        auto* find = w->findChild<QLineEdit*>(QStringLiteral("WaveFind"));
        QVERIFY(find);
        QVERIFY(find->y() < list(w, "SGList")->y()); // above the group list
        KeyPlayer player(o.rig.session);
        int played = 0;
        player.setSender([&played](int, int, int) { ++played; });

        // Ctrl+F focuses it; typing narrows the voice list and plays nothing.
        QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find->hasFocus());
        QTest::keyClicks(find, text);
        QCOMPARE(texts(list(w, "SVlist")), shown);
        QCOMPARE(played, 0);
        QVERIFY(o.rig.received.empty());
        const std::vector<WaveMatch> found = FindWaves(text.toStdString());
        if (found.empty()) {
            // The line that says so cannot be picked: a click on it sends nothing.
            clickRow(list(w, "SVlist"), 0);
            QVERIFY(o.rig.received.empty());
            QCOMPARE(list(w, "SVlist")->currentRow(), -1);
            return;
        }

        // A pick sends the group, then the voice, and shows the group.
        const int pick = int(shown.size()) - 1;
        clickRow(list(w, "SVlist"), pick);
        const WaveMatch m = found[static_cast<std::size_t>(pick)];
        QCOMPARE(hexes(o.rig.received),
            (QStringList {hex(VoiceGroupMessage(4, kSound, m.group)), hex(SoundParamMessage(4, kSound, 2, m.voice))}));
        QCOMPARE(o.field(1), m.group);
        QCOMPARE(o.field(2), m.voice);
        QCOMPARE(list(w, "SGList")->currentRow(), m.group);
        QCOMPARE(list(w, "SVlist")->currentRow(), pick);

        // Esc first clears the field, which shows that wave's group; the next Esc hides the window.
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(find->text().isEmpty());
        QVERIFY(w->isVisible());
        QCOMPARE(list(w, "SVlist")->count(), KeyboardHighestVoice(m.group) + 1);
        QCOMPARE(list(w, "SVlist")->currentRow(), m.voice);
        // Keys play again once the field has let go.
        QTest::keyClick(w, Qt::Key_X);
        QCOMPARE(played, 2); // its note-on and note-off
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());

        // The pick was one step: undo puts group and voice back, group first.
        o.rig.received.clear();
        const WaveSelectWindow::Wave before = w->snapshot()[kSound];
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(hexes(o.rig.received),
            (QStringList {
                hex(VoiceGroupMessage(4, kSound, before.group)), hex(SoundParamMessage(4, kSound, 2, before.voice))}));
        QVERIFY(o.rig.sameSounds());
    }

    void restoreSendsTheGroupAndTheRememberedVoiceOnly()
    {
        // The remembered wave sits in the group with the fewest voices; the wave before Restore
        // has a voice that group lacks, so choosing the group alone would hold it at its last.
        int small = 0;
        for (int g = 0; g < kKeyboardGroupCount; ++g)
            if (KeyboardHighestVoice(g) > 0 && KeyboardHighestVoice(g) < KeyboardHighestVoice(small)) small = g;
        int big = 0;
        for (int g = 0; g < kKeyboardGroupCount; ++g)
            if (KeyboardHighestVoice(g) > KeyboardHighestVoice(big)) big = g;
        QVERIFY(KeyboardHighestVoice(big) > KeyboardHighestVoice(small) + 1);
        Opened o;
        clickRow(list(o.w, "SGList"), small);
        clickRow(list(o.w, "SVlist"), 1);
        o.w->activate();
        clickRow(list(o.w, "SGList"), big);
        clickRow(list(o.w, "SVlist"), KeyboardHighestVoice(big));
        EditHistory* h = o.rig.session.History;
        const int steps = h->undoCount(HistoryBuffer::Program);
        o.rig.received.clear();

        QTest::mouseClick(o.w->findChild<QPushButton*>(QStringLiteral("SSCommand2")), Qt::LeftButton);
        QCOMPARE(hexes(o.rig.received),
            (QStringList {hex(VoiceGroupMessage(4, kSound, small)), hex(SoundParamMessage(4, kSound, 2, 1))}));
        QCOMPARE(o.field(1), small);
        QCOMPARE(o.field(2), 1);
        QCOMPARE(list(o.w, "SGList")->currentRow(), small);
        QCOMPARE(list(o.w, "SVlist")->currentRow(), 1);
        QVERIFY(o.rig.sameSounds());

        // One step: a single undo goes back to the wave before Restore.
        QCOMPARE(h->undoCount(HistoryBuffer::Program), steps + 1);
        h->undo(HistoryBuffer::Program);
        QCOMPARE(o.field(1), big);
        QCOMPARE(o.field(2), KeyboardHighestVoice(big));
        QVERIFY(o.rig.sameSounds());
    }

    void groupAndVoicePicksUndoOneStepEach()
    {
        Opened o;
        // A voice that group 6 ("Strings") does not have.
        clickRow(list(o.w, "SGList"), 9);
        clickRow(list(o.w, "SVlist"), 40);
        o.w->activate();
        o.rig.session.History->clear(HistoryBuffer::Program);
        const int group = o.field(1), voice = o.field(2);
        clickRow(list(o.w, "SGList"), 5);
        clickRow(list(o.w, "SVlist"), 3);
        EditHistory* h = o.rig.session.History;
        QCOMPARE(h->undoCount(HistoryBuffer::Program), 2);
        h->undo(HistoryBuffer::Program);
        QCOMPARE(o.field(1), 5);
        // A voice past the group's last one is held at the last, in the module and the editor alike.
        QCOMPARE(o.field(2), std::min(voice, KeyboardHighestVoice(5)));
        QVERIFY(o.rig.sameSounds());
        h->undo(HistoryBuffer::Program);
        QCOMPARE(o.field(1), group);
        QCOMPARE(o.field(2), voice);
        // The window follows the undo.
        QCOMPARE(list(o.w, "SGList")->currentRow(), group);
        QCOMPARE(list(o.w, "SVlist")->currentRow(), voice);
        h->redo(HistoryBuffer::Program);
        h->redo(HistoryBuffer::Program);
        QCOMPARE(o.field(1), 5);
        QCOMPARE(o.field(2), 3);
        QCOMPARE(list(o.w, "SVlist")->currentRow(), 3);
        QVERIFY(o.rig.sameSounds());
    }

    void resizingKeepsTheLayout()
    {
        Opened o;
        WaveSelectWindow* w = o.w;
        QCOMPARE(w->minimumWidth(), 4890 / 15);
        w->resize(600, 480);
        QTRY_COMPARE(w->width(), 600);
        QCOMPARE(list(w, "SGList")->width(), 600 - 6);
        QCOMPARE(list(w, "SVlist")->width(), 600 - 6);
        const QPushButton* restore = w->findChild<QPushButton*>(QStringLiteral("SSCommand2"));
        const QPushButton* done = w->findChild<QPushButton*>(QStringLiteral("SSCommand1"));
        QCOMPARE(restore->x(), 600 - 315);
        QCOMPARE(done->x(), 600 - 163);
        QCOMPARE(list(w, "SVlist")->geometry().bottom() < restore->mapTo(w, QPoint(0, 0)).y(), true);
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
        if (dir.isEmpty()) QSKIP("set TONESMITH_SHOTS to write the screenshots");
        Opened o;
        QVERIFY(o.w->grab().save(QDir(dir).filePath(QStringLiteral("wave-select.png"))));
        auto* find = o.w->findChild<QLineEdit*>(QStringLiteral("WaveFind"));
        QTest::keyClick(o.w, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(find, QStringLiteral("piano"));
        clickRow(list(o.w, "SVlist"), 4);
        QVERIFY(o.w->grab().save(QDir(dir).filePath(QStringLiteral("wave-search.png"))));
    }
};

QTEST_MAIN(WaveSelectTest)
#include "wave_select_test.moc"
