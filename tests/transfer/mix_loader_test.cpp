// The mix loader against the in-process simulator: Get and Save give the module's edit mix, edit
// programs 1..16 and mix-mode effects byte for byte; Load and Write put a bundle into a second
// module's user memory; each line fault and each refusal ends as the window promises.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include "codec/mix_layout.h"
#include "codec/preset_names.h"
#include "protocol/message_catalogue.h"
#include "transfer/mix_loader.h"
#include "transfer_rig.h"

namespace tonesmith {
namespace {

using test::TransferRig;

// Creates the QCoreApplication once per process and deliberately never deletes it. argc and argv
// are static because Qt keeps references to them for the application's whole life.
void ensureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "mix_loader_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` or a generous bound (never a timing assertion).
bool RunUntil(const std::function<bool()>& done, int boundMs = 90000)
{
    // The loop processes events for up to 5 ms per pass, then sleeps 1 ms, so queued signals and
    // timers get delivered without a busy spin. It returns false only when the bound runs out.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Returns an empty vector when the file cannot be opened. A missing file therefore compares
// unequal to any real bundle.
std::vector<std::uint8_t> ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray d = f.readAll();
    return {d.begin(), d.end()};
}

// Assembles, in bundle order, what the simulator holds in its edit buffers. This is the byte
// layout a Get followed by Save must produce.
std::vector<std::uint8_t> ModuleBundle(ModuleSimulator& sim)
{
    MixBundle b;
    b.mix = sim.editMix();
    for (int i = 0; i < kBundleChannels; ++i)
        b.programs[static_cast<std::size_t>(i)] = sim.editProgram(i + 1);
    b.effects = sim.editEffects(1);
    return b.bytes();
}

// Wires a MixLoader to the rig's session, write queue and preset names. It records every message
// the loader emits and keeps only the latest status text.
struct LoaderRig : TransferRig {
    PresetNames names;
    MixLoader loader;
    std::vector<QString> messages;
    QString status;
    explicit LoaderRig(std::uint32_t seed) : TransferRig(seed), loader(s, writes.get(), &names)
    {
        QObject::connect(&loader, &MixLoader::message, [this](const QString& m) { messages.push_back(m); });
        QObject::connect(&loader, &MixLoader::statusText, [this](const QString& m) { status = m; });
    }
    // Starts a Get and pumps events until the loader is idle. It returns false only if the
    // 90-second bound runs out.
    bool getBundle()
    {
        loader.get();
        return RunUntil([this] { return !loader.busy(); });
    }
    // The same as getBundle, but for a Write.
    bool writeBundle()
    {
        loader.write();
        return RunUntil([this] { return !loader.busy(); });
    }
};

// Rates stay low enough for two re-sends per step to carry every step through.
struct LineCase {
    const char* what;
    SimulatorFaults faults;
    bool pacing = false;
    // Cases that lose or delay answers shorten the time-out to 60 ms, so the re-sends happen
    // quickly.
    int timeoutMs = 4000;
};

std::vector<LineCase> LineCases()
{
    std::vector<LineCase> cases;
    cases.push_back({"clean line", {}});
    cases.push_back({"wire pacing", {}, true});
    // Drops 10% of answers; each lost answer is asked for again once the 60 ms time-out ends.
    LineCase c {"drop", {}};
    c.faults.dropRate = 0.1;
    c.timeoutMs = 60;
    cases.push_back(c);
    // Assigning a braced LineCase resets every field, pacing and timeoutMs included, to its
    // default before the case is set up.
    c = {"truncate", {}};
    c.faults.truncateRate = 0.1;
    c.timeoutMs = 60;
    cases.push_back(c);
    c = {"duplicate", {}};
    c.faults.duplicateRate = 1.0;
    cases.push_back(c);
    // lateMs of 120 exceeds the 60 ms time-out, so half the answers arrive after the loader has
    // given up waiting for them. The round trip must still end byte-exact.
    c = {"late past a shortened time-out", {}};
    c.faults.lateRate = 0.5;
    c.faults.lateMs = 120;
    c.timeoutMs = 60;
    cases.push_back(c);
    c = {"junk", {}};
    c.faults.junkRate = 1.0;
    cases.push_back(c);
    c = {"flood", {}};
    c.faults.activeSensingFlood = 40;
    cases.push_back(c);
    return cases;
}

// Get, Save: the module's bundle; Load into a second module, Write with rows 3 and 5 unticked:
// its user memory holds the bundle; Save, Load, Save: the same file. Once per line condition,
// which applies to both modules.
TEST(MixLoader, RoundTripsOverEveryLineCondition)
{
    ensureApp();
    for (const LineCase& line : LineCases()) {
        SCOPED_TRACE(line.what);
        // Seeds 7 and 11 give the two modules different contents, as the check on b's bundle
        // confirms.
        LoaderRig a(7);
        a.sim().setFaults(line.faults);
        a.sim().setPacing(line.pacing);
        a.link().setChainTimeout(line.timeoutMs);
        ASSERT_TRUE(a.getBundle());
        ASSERT_TRUE(a.loader.ready()) << a.status.toStdString();
        EXPECT_EQ(a.status, QStringLiteral(" Mix, Programs and Effect Received!"));
        const QString first = a.dir.filePath("first.qmp");
        ASSERT_TRUE(a.loader.saveTo(first));
        a.sim().setFaults({});
        EXPECT_EQ(ReadFile(first), ModuleBundle(a.sim()));

        LoaderRig b(11);
        b.sim().setFaults(line.faults);
        b.sim().setPacing(line.pacing);
        b.link().setChainTimeout(line.timeoutMs);
        ASSERT_NE(ModuleBundle(b.sim()), ModuleBundle(a.sim()));
        const std::vector<SysexMessage> before = {b.sim().userProgram(2), b.sim().userProgram(4)};
        // The path is passed wrapped in double quotes, and loadFile must still open it.
        ASSERT_TRUE(b.loader.loadFile(QStringLiteral("\"%1\"").arg(first)));
        EXPECT_EQ(b.sentWithOpcode(opcode::UserProgramDump).size(), 0u); // Load sends the mix only
        // Indices 2 and 4 are rows 3 and 5. Their user programs are captured first so the test can
        // show the Write left them untouched.
        b.loader.included[2] = b.loader.included[4] = false;
        // With offset 0, program index i goes to user program i. The mix goes to user mix 7, and
        // the effects go to user effects 3, following fxChannel.
        b.loader.setDestinationOffset(0);
        b.loader.mixDestination = 7;
        b.loader.fxChannel = 3;
        ASSERT_TRUE(b.writeBundle());
        b.sim().setFaults({});
        EXPECT_EQ(b.status, QStringLiteral(" Mix, Programs and Effect Verified")) << b.messages.size();
        const MixBundle& bundle = b.loader.bundle();
        for (int i = 0; i < kBundleChannels; ++i) {
            if (i == 2 || i == 4) continue;
            EXPECT_FALSE(FirstDifference(bundle.programs[static_cast<std::size_t>(i)], b.sim().userProgram(i)))
                << "program " << i;
        }
        EXPECT_EQ(b.sim().userProgram(2), before[0]);
        EXPECT_EQ(b.sim().userProgram(4), before[1]);
        EXPECT_FALSE(FirstDifference(bundle.effects, b.sim().userEffects(3)));
        // The user mix differs from the bundle's only in the effects channel and the moved programs.
        MixData expected, stored;
        ASSERT_TRUE(UnpackMix(bundle.mix, expected));
        ASSERT_TRUE(UnpackMix(b.sim().userMix(7), stored));
        expected.MixFxChannel = 3;
        for (int i = 0; i < kBundleChannels; ++i) {
            if (i == 2 || i == 4) continue;
            // Each written row must now point at its new home: program i in the user bank. Rows 2
            // and 4 keep whatever bank and program the bundle gave them.
            expected.MixChannel[static_cast<std::size_t>(i)][13] = static_cast<std::int16_t>(i);
            expected.MixChannel[static_cast<std::size_t>(i)][14] = kUserBank;
        }
        EXPECT_EQ(stored.MixChannel, expected.MixChannel);
        EXPECT_EQ(stored.MixFxChannel, 3);
        EXPECT_EQ(stored.MixName, expected.MixName);
        // After the Write, the session's current mix is the user mix just written.
        EXPECT_EQ(b.s.CurrentMix.bank, kUserBank);
        EXPECT_EQ(b.s.CurrentMix.number, 7);
        // At least one store is sent per included row (14 rows). Re-sends over a faulty line may
        // add more.
        EXPECT_EQ(b.sentWithOpcode(opcode::UserProgramDump).size() >= 14u, true);

        const QString second = b.dir.filePath("second.qmp");
        ASSERT_TRUE(b.loader.saveTo(second));
        // Saving after the Write reproduces the first file byte for byte. The destination, row and
        // effects-channel settings made for Write leave the loaded bundle as it was.
        EXPECT_EQ(ReadFile(second), ReadFile(first));
    }
}

TEST(MixLoader, VerificationCatchesAStoreTheModuleAltered)
{
    ensureApp();
    LoaderRig a(7);
    ASSERT_TRUE(a.getBundle());
    // Altered once: stored again and verified. Altered three times: named as failed.
    for (int altered : {1, 3}) {
        SCOPED_TRACE(altered);
        a.messages.clear();
        SimulatorFaults faults;
        faults.corruptStores = altered;
        a.sim().setFaults(faults);
        ASSERT_TRUE(a.writeBundle());
        if (altered == 1) {
            EXPECT_EQ(a.status, QStringLiteral(" Mix, Programs and Effect Verified"));
            EXPECT_TRUE(a.messages.empty());
        } else {
            ASSERT_EQ(a.messages.size(), 1u);
            EXPECT_TRUE(a.messages[0].contains(QStringLiteral("User Program 00 differs")))
                << a.messages[0].toStdString();
        }
        // In both cases, program index 1 in user memory ends equal to the bundle's, and the
        // receive mode is back to Normal.
        EXPECT_FALSE(FirstDifference(a.loader.bundle().programs[1], a.sim().userProgram(1)));
        EXPECT_EQ(a.s.ReceiveMode, receive_mode::Normal);
    }
}

TEST(MixLoader, UnverifiedWriteSendsEighteenItemsAndTheFxChannelInOrder)
{
    ensureApp();
    LoaderRig a(7);
    // With verification off, each item is sent exactly once with no read-back, which makes the
    // send order exact enough to compare.
    ASSERT_TRUE(a.writes->setVerifyEnabled(false));
    ASSERT_TRUE(a.getBundle());
    a.loader.included[2] = a.loader.included[4] = false;
    // With offset 112, included rows 0, 1, 3 and 5..15 go to 112 + i, giving 112, 113, 115 and
    // 117..127: 14 stores. The effects go to offset plus fxChannel, so 112 + 1 = 113.
    a.loader.setDestinationOffset(112);
    a.loader.fxChannel = 1;
    // Clears what the Get sent, so only the Write's messages are recorded.
    a.sent.clear();
    ASSERT_TRUE(a.writeBundle());
    // When verification is off, the Write leaves the status text empty.
    EXPECT_EQ(a.status, QString());
    std::vector<int> order;
    for (const SysexMessage& m : a.sent)
        order.push_back(m.opcode() == opcode::ParameterEdit ? -1 : m.number());
    // 14 program stores at 112.., the effects-channel edit, the mix, the effects at 113.
    const std::vector<int> expected
        = {112, 113, 115, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, -1, a.loader.mixDestination, 113};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(a.sent.back().opcode(), opcode::UserEffectsDump);
}

TEST(MixLoader, CancelAndLostAnswersEndWithWhatIsMissing)
{
    ensureApp();
    {
        LoaderRig a(7);
        // Pacing slows the replies, so after three slot names the Get is still mid-way when it is
        // cancelled.
        a.sim().setPacing(true);
        QSignalSpy slotNames(&a.loader, &MixLoader::slotName);
        a.loader.get();
        ASSERT_TRUE(RunUntil([&] { return slotNames.count() >= 3; }));
        a.loader.cancel();
        EXPECT_FALSE(a.loader.busy());
        EXPECT_FALSE(a.loader.ready());
        EXPECT_EQ(a.s.ReceiveMode, receive_mode::Normal);
        // The status lists only what never arrived: programs from some channel up to 16, then the
        // effects. saveCheck then refuses to save the partial bundle.
        EXPECT_TRUE(a.status.startsWith(QStringLiteral(" Cancelled. Not received: Programs Chn ")))
            << a.status.toStdString();
        EXPECT_TRUE(a.status.endsWith(QStringLiteral("..16, Effect")));
        EXPECT_FALSE(a.loader.saveCheck());
    }
    {
        LoaderRig a(7);
        SimulatorFaults lost;
        // Every answer is dropped and the time-out is 20 ms. The mix request is sent three times,
        // then the Get ends with nothing received.
        lost.dropRate = 1.0;
        a.sim().setFaults(lost);
        a.link().setChainTimeout(20);
        ASSERT_TRUE(a.getBundle());
        EXPECT_EQ(
            a.status, QStringLiteral(" No answer from the module. Not received: Mix, Programs Chn 1..16, Effect"));
        EXPECT_EQ(a.sentWithOpcode(opcode::MixRequest).size(), 3u); // asked, and again twice
        EXPECT_EQ(a.s.ReceiveMode, receive_mode::Normal);
        EXPECT_FALSE(a.loader.ready());
    }
}

TEST(MixLoader, RefusedFilesAndFailedSavesSendAndChangeNothing)
{
    ensureApp();
    LoaderRig a(7);
    ASSERT_TRUE(a.getBundle());
    const QString good = a.dir.filePath("good.qmp");
    ASSERT_TRUE(a.loader.saveTo(good));
    std::vector<std::uint8_t> bytes = ReadFile(good);

    auto write = [&](const QString& name, const std::vector<std::uint8_t>& data) {
        QFile f(a.dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
        return f.fileName();
    };
    std::vector<std::uint8_t> shortFile(bytes.begin(), bytes.end() - 1);
    std::vector<std::uint8_t> broken = bytes;
    // Replacing program index 7's opcode with the mix opcode is reported below as channel 8.
    broken[kBundleProgramOffset + 7 * kProgramDumpLength + 5] = opcode::MixDump;

    LoaderRig b(11);
    // Module b's session mix is captured so the test can show refused files change nothing.
    const SysexMessage mixBefore = b.s.MixDump;
    b.sent.clear();
    // Each refused file is said, path first.
    const QString shortPath = write("short.qmp", shortFile);
    EXPECT_FALSE(b.loader.loadFile(shortPath));
    ASSERT_EQ(b.messages.size(), 1u);
    // The message gives the native path, a CRLF, then the reason with both sizes.
    EXPECT_EQ(b.messages[0], QDir::toNativeSeparators(shortPath) + QStringLiteral("\r\nis no mix bundle: 6776 bytes, not 6777"));
    const QString brokenPath = write("broken.qmp", broken);
    EXPECT_FALSE(b.loader.loadFile(brokenPath));
    ASSERT_EQ(b.messages.size(), 2u);
    EXPECT_EQ(b.messages[1], QDir::toNativeSeparators(brokenPath)
            + QStringLiteral("\r\nis no mix bundle: the program of channel 8 is not a complete dump of its kind."));
    EXPECT_TRUE(b.sent.empty());
    EXPECT_EQ(b.s.MixDump, mixBefore);
    EXPECT_FALSE(b.loader.ready());
    // A Write with nothing loaded sends nothing and reports "Incomplete data 0".
    b.loader.write();
    EXPECT_EQ(b.status, QStringLiteral(" Incomplete data 0"));
    EXPECT_TRUE(b.sent.empty());

    // An unwritable folder: the path, then the reason; the old file stays.
    const QString missingFolder = a.dir.filePath("no/such/folder/x.qmp");
    EXPECT_FALSE(a.loader.saveTo(missingFolder));
    ASSERT_FALSE(a.messages.empty());
    EXPECT_TRUE(a.messages.back().startsWith(QDir::toNativeSeparators(missingFolder))
        || a.messages.back().startsWith(missingFolder));
    a.loader.name = QStringLiteral("Renamed");
    // The old file is made read-only and its folder unwritable, so the save should fail and leave
    // the file alone.
    QFile::setPermissions(good, QFileDevice::ReadOwner);
    QFile::setPermissions(a.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool failed = !a.loader.saveTo(good);
    // Write permission is restored on the folder whether or not the save failed.
    QFile::setPermissions(a.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // When the save does go through, the check is skipped, since a privileged user may write
    // despite the permissions.
    if (failed) {
        EXPECT_EQ(ReadFile(good), bytes); // root may write anyway
    }
}

TEST(MixLoader, LoadDialogAsksAgainUntilABundleSizedFile)
{
    ensureApp();
    LoaderRig a(7);
    ASSERT_TRUE(a.getBundle());
    const QString good = a.dir.filePath("good.qmp");
    ASSERT_TRUE(a.loader.saveTo(good));
    QFile other(a.dir.filePath("other.syx"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // A 3-byte sysex file is not bundle-sized. Choosing it first must bring the dialog back, and
    // the second answer is then loaded.
    other.write("\xF0\x00\xF7", 3);
    other.close();
    LoaderRig b(11);
    std::vector<FileDialogRequest> asked;
    QStringList answers = {other.fileName(), good};
    b.loader.chooseFile = [&](const FileDialogRequest& r) {
        asked.push_back(r);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    b.loader.load();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, QStringLiteral("OX Mix with Programs"));
    EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("qmp"));
    EXPECT_TRUE(b.loader.ready());
    EXPECT_EQ(b.loader.bundle().programs, a.loader.bundle().programs);
    // Loading stamps the mix as the edit mix and puts it into the module's edit buffer. The
    // session's effects dump becomes the bundle's effects.
    EXPECT_EQ(b.s.MixDump.number(), kEditMixNumber);
    EXPECT_EQ(b.s.EffectsDump, a.loader.bundle().effects);
    EXPECT_EQ(b.sim().editMix(), b.s.MixDump); // the mix went to the module's edit mix

    // Save proposes MixCap's name and writes the renamed mix.
    b.loader.name = QStringLiteral("Live Set");
    answers = {b.dir.filePath("live.qmp")};
    asked.clear();
    b.loader.save();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Save Mix with Programs "));
    EXPECT_EQ(asked[0].fileName, QStringLiteral("Live Set"));
    const std::vector<std::uint8_t> saved = ReadFile(b.dir.filePath("live.qmp"));
    ASSERT_EQ(saved.size(), kMixBundleLength);
    const SysexMessage mix = SysexMessage::fromSpan(std::span(saved).subspan(0, kMixDumpLength));
    // The mix record is the first kMixDumpLength bytes of the saved file. Its name "Live Set" is
    // padded with two spaces to 10 characters.
    EXPECT_EQ(PeekMixName(mix), "Live Set  ");
    EXPECT_EQ(mix.number(), kEditMixNumber);
}

} // namespace
} // namespace tonesmith
