#include <QTest>
class DrumMasterTest : public QObject { Q_OBJECT };
QTEST_MAIN(DrumMasterTest)
#include "drum_master_test.moc"
