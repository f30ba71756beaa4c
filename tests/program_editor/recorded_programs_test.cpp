// Programs recorded from a module, as the channel's program: the envelope editors and the matrix
// show their values and send nothing.
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>

#include "codec/program_layout.h"
#include "program_editor/envelope_editor.h"
#include "program_editor/modulation_routes.h"
#include "program_editor/modulation_window.h"
#include "sub_editor_rig.h"
#include "support/test_data.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using test::SubEditorRig;
using widgets::PanelLabel;

// Loads each recorded program dump straight into the session's program and emits programDecoded,
// then checks the modulation window and the three envelope editors against the dump's own fields.
// For each of the four sounds, the matrix block's six routes must show the source and destination
// captions, the level and the gate stored for that route. Only sounds whose field 0 is zero are
// also checked in the envelope editors. The test ends by checking that nothing was sent and that
// the session's program still equals the dump.
class RecordedProgramsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsShowRecordedPrograms_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : test_data::kRealDumps) QTest::newRow(f) << QString::fromLatin1(f);
    }
    void windowsShowRecordedPrograms()
    {
        QFETCH(QString, file);
        SubEditorRig rig;
        rig.loadGlobals();
        // Cleared after the globals load, so the emptiness check at the end counts only what
        // happens once the program is shown.
        rig.received.clear();
        ProgramData program;
        QVERIFY(UnpackProgram(test_data::ReadDump(file.toStdString()), program));
        rig.session.Program = program;
        // The program is assigned without any MIDI traffic; emitting programDecoded is how the
        // open windows learn of it here.
        emit rig.session.programDecoded();

        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Source captions depend on the controller assignments in the globals, so the expected
        // text is built from the same globals the rig loaded.
        const auto controllers = modulation::ControllersFrom(rig.session.Globals);
        int keyboardSounds = 0;
        for (int s = 0; s < 4; ++s) {
            const auto& p = program.SoundParams[s];
            ModulationBlock* block = m->block(s);
            // A sound whose field 0 is zero has an enabled block; any other value disables it.
            QCOMPARE(block->isEnabled(), p[0] == 0);
            for (int r = 0; r < 6; ++r) {
                // Widget names are the base plus the route number, e.g. "modsrc_3" for route 3.
                auto name = [r](const char* base) { return QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(r); };
                QCOMPARE(block->findChild<PanelLabel*>(name("modsrc"))->text(),
                         QString::fromStdString(modulation::SourceCaption(p[modulation::SourceField(r)], controllers)));
                QCOMPARE(block->findChild<PanelLabel*>(name("moddes"))->text(),
                         QString::fromStdString(modulation::DestinationCaption(p[modulation::DestinationField(r)])));
                QCOMPARE(block->findChild<QScrollBar*>(name("modlev"))->value(), int(p[modulation::LevelField(r)]));
                QCOMPARE(block->findChild<QCheckBox*>(name("modgat"))->isChecked(), p[modulation::GateField(r)] != 0);
            }
            if (p[0] != 0) continue;
            ++keyboardSounds;
            // CurrentSound is set before each editor opens, so the editor shows sound s.
            rig.session.CurrentSound = s;
            for (auto kind : {envelope::Kind::Pitch, envelope::Kind::Filter, envelope::Kind::Amp}) {
                EnvelopeEditor* e = rig.subs->envelopeEditor(kind);
                rig.subs->openEnvelope(kind);
                QVERIFY(e->isVisible());
                for (int r = 0; r < envelope::kRows; ++r) {
                    const int v = p[envelope::Info(kind).fields[r]];
                    QCOMPARE(e->findChild<PanelLabel*>(QStringLiteral("enp_%1").arg(r))->text(), QString::number(v));
                    // The label shows the stored value as it is, while values() holds it capped at
                    // the row's maximum.
                    QCOMPARE(e->values()[r], std::min(v, envelope::RowMaximum(kind, r)));
                }
            }
        }
        // At least one dump must hold a keyboard sound, or the envelope checks would have run on
        // nothing.
        QVERIFY(keyboardSounds > 0);
        QVERIFY(rig.received.empty());
        QCOMPARE(rig.session.Program, program);
    }
};

QTEST_MAIN(RecordedProgramsTest)
#include "recorded_programs_test.moc"
