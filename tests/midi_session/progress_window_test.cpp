/*
 * Checks the batch path on a FakeBackend: Senders queue messages between BeginBatch and SendBatch,
 * hand the resulting BatchRun to a presenter, and ProgressWindow shows it as a modal dialog named
 * "ProForm" while it sends. The first test looks at the dialog from inside the run, on the first
 * progress signal, because once SendBatch returns it is no longer visible.
 */
#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include "midi/midi_link.h"
#include "midi/senders.h"
#include "session/session.h"
#include "test_support.h"
#include "widgets/progress_window.h"

using namespace tonesmith;

class ProFormTest : public QObject {
    Q_OBJECT
private slots:
    void batchGoesOutBehindTheProgressWindow()
    {
        Session s;
        MidiDeviceRegistry reg;
        // addBackend returns the base reference; the cast holds because a FakeBackend was just
        // added.
        auto* fake = static_cast<test::FakeBackend*>(&reg.addBackend(std::make_unique<test::FakeBackend>()));
        s.Settings.OutEnabled = true;
        MidiLink link(s, reg);
        link.OpenPorts();
        Senders senders(s, link);

        QString modalName;
        int maximum = -1;
        bool modal = false;
        senders.setBatchPresenter([&](BatchRun& run) {
            connect(&run, &BatchRun::progress, [&](int k) {
                // Only the first progress step, k == 0, is inspected.
                if (k != 0)
                    return;
                QWidget* w = QApplication::activeModalWidget();
                if (!w)
                    return;
                modalName = w->objectName();
                modal = w->isModal();
                if (auto* bar = w->findChild<QProgressBar*>())
                    maximum = bar->maximum();
            });
            ProgressWindow::Present(run);
        });

        senders.BeginBatch();
        for (int ch = 0; ch < 16; ++ch)
            senders.SetMixParam(ch, 19, 50);
        for (int i = 1; i <= 3; ++i)
            senders.SetGlobalParam(i, 0);
        senders.SendBatch();

        // 16 mix messages plus 3 global ones; the bar's maximum equals that count, one step per
        // message.
        QCOMPARE(fake->sent.size(), std::size_t{19});
        QCOMPARE(modalName, QStringLiteral("ProForm"));
        QVERIFY(modal);
        QCOMPARE(maximum, 19);
        // No override cursor is left behind once the batch ends.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == QStringLiteral("ProForm") && w->isVisible()));
    }

    void installedProFormSendsAndReturns()
    {
        Session s;
        MidiDeviceRegistry reg;
        auto* fake = static_cast<test::FakeBackend*>(&reg.addBackend(std::make_unique<test::FakeBackend>()));
        s.Settings.OutEnabled = true;
        MidiLink link(s, reg);
        link.OpenPorts();
        Senders senders(s, link);
        InstallProForm(senders);
        senders.BeginBatch();
        // With the progress window installed, an empty batch sends nothing.
        senders.SendBatch();  // nothing queued: no window, no wait
        QVERIFY(fake->sent.empty());
        senders.BeginBatch();
        senders.SetGlobalParam(2, 5);
        // Two writes to the same global field both go out, unmerged.
        senders.SetGlobalParam(2, 6);
        senders.SendBatch();
        QCOMPARE(fake->sent.size(), std::size_t{2});
    }
};

QTEST_MAIN(ProFormTest)
#include "progress_window_test.moc"
