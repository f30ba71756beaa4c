/*
 * Checks the files behind the editor's settings: the settings file and how it is judged missing,
 * damaged or read, the ports, placement and drum kit files with their CRLF lines, whole-file
 * replacement, and error texts that start with the native path. It also covers command-line
 * parsing, choosing the program folder, and the lock that tells a second instance on one folder.
 * The last group goes through a Session, whose ProgramFolder decides where each file lives, as
 * start-up and the windows do. Each fixture test gets its own temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>

#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"

namespace tonesmith {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion here ends only this helper; the calling test goes on and reports the
    // failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SettingsFiles : public ::testing::Test {
protected:
    // A fresh temporary folder per test, removed with the fixture.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(SettingsFiles, MissingEmptyOrDamagedFile)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // nullopt: no file
        SettingsFileState state;
    };
    // An empty file counts as missing; a section line alone is enough to read, in any letter case,
    // with LF line ends or after a UTF-8 byte-order mark; text without the section or with control
    // bytes is damaged.
    const Case cases[] = {
        {"missing", std::nullopt, SettingsFileState::Missing},
        {"empty", QByteArray(), SettingsFileState::Missing},
        {"junk text", QByteArray("hello\r\nworld\r\n"), SettingsFileState::Damaged},
        {"binary", QByteArray("[OX Editor]\r\n\x01\x02\x03\x00\r\n", 19), SettingsFileState::Damaged},
        {"section line only", QByteArray("[OX Editor]\r\n"), SettingsFileState::Read},
        {"section in other case, LF only", QByteArray("[ox editor]\n\n\n1\n"), SettingsFileState::Read},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF[OX Editor]\r\n"), SettingsFileState::Read},
    };
    for (const Case& c : cases) {
        // Removed each round so no file from an earlier case is read.
        QFile::remove(path(kSettingsFileName));
        if (c.bytes) writeRaw(path(kSettingsFileName), *c.bytes);
        EXPECT_EQ(ReadSettingsFile(path(kSettingsFileName)).state, c.state) << c.name;
    }
}

TEST_F(SettingsFiles, RememberedPortsRoundTrip)
{
    EXPECT_EQ(ReadPortsFile(path(kPortsFileName)), RememberedPorts{});
    // Covers an empty name, colons and brackets, and an equals sign inside a value, which must
    // come back whole after the first one that splits key from value.
    const RememberedPorts ports{"", "JACK: a2j:UM-ONE [20] (capture): UM-ONE MIDI 1", "Out=with=equals"};
    ASSERT_EQ(WritePortsFile(path(kPortsFileName), ports), QString());
    EXPECT_EQ(readAll(path(kPortsFileName)),
              "[Ports]\r\nKeyboardIn=\r\nSysexIn=JACK: a2j:UM-ONE [20] (capture): UM-ONE MIDI 1\r\nOut=Out=with=equals\r\n");
    EXPECT_EQ(ReadPortsFile(path(kPortsFileName)), ports);
}

TEST_F(SettingsFiles, FirstStartFileHasTwentyLinesWithFalseAndIntervals)
{
    EditorSettings fresh;
    fresh.ModelChoice = "2";
    // LowerCase spelling writes the booleans as false, as the lines checked below show.
    ASSERT_EQ(WriteSettingsFile(path(kSettingsFileName), fresh, BoolSpelling::LowerCase), QString());
    const QByteArray bytes = readAll(path(kSettingsFileName));
    // Equal counts of CRLF and LF mean every line ends in CRLF.
    EXPECT_EQ(bytes.count("\r\n"), 20);
    EXPECT_EQ(bytes.count('\n'), 20);
    // Splitting on LF leaves the CR at the end of each line, and index 9 is the tenth line.
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines[9], "false\r");
    EXPECT_EQ(lines[10], "false\r");
    EXPECT_EQ(lines[11], "false\r");
    EXPECT_EQ(lines[13], "20\r");
    EXPECT_EQ(lines[14], "50\r");
    EXPECT_EQ(lines[15], "10\r");
    EXPECT_EQ(lines[16], "10\r");
    const auto read = ReadSettingsFile(path(kSettingsFileName));
    ASSERT_EQ(read.state, SettingsFileState::Read);
    EXPECT_EQ(read.settings, fresh);
}

TEST_F(SettingsFiles, LongFileIsReadOnlyToByteThousand)
{
    EditorSettings s;
    // The 1200-character text runs past byte 1000, so it comes back cut to 985 bytes and the
    // fields after it read as their defaults, 0 and false.
    s.ReservedText2 = std::string(1200, 'x');
    s.OutPort = 4;
    s.OutEnabled = true;
    ASSERT_EQ(WriteSettingsFile(path(kSettingsFileName), s), QString());
    const auto read = ReadSettingsFile(path(kSettingsFileName));
    ASSERT_EQ(read.state, SettingsFileState::Read);
    EXPECT_EQ(read.settings.ReservedText2.size(), 1000u - 13u - 2u);
    EXPECT_EQ(read.settings.OutPort, 0);
    EXPECT_FALSE(read.settings.OutEnabled);
}

TEST_F(SettingsFiles, PlacementAndDrumKitFiles)
{
    EXPECT_EQ(ReadPlacementFile(path(kPlacementFileName)), PlacementToApply{});
    // Four values are written one per line under their section.
    ASSERT_EQ(WritePlacementFile(path(kPlacementFileName), {600, 900, 9000, 12000}), QString());
    EXPECT_EQ(readAll(path(kPlacementFileName)), "[OX Settings]\r\n600\r\n900\r\n9000\r\n12000\r\n");
    EXPECT_EQ(ReadPlacementFile(path(kPlacementFileName)), (PlacementToApply{600, 900, 9000, 12000}));

    EXPECT_EQ(ReadDrumKitFile(path(kDrumKitFileName)), DrumKitTable{});
    DrumKitTable kit;
    kit.names[3] = "Snare";
    kit.notes[3] = 38;
    kit.channels[3] = 9;
    ASSERT_EQ(WriteDrumKitFile(path(kDrumKitFileName), kit), QString());
    // 49 line breaks are written even though only one row is filled.
    EXPECT_EQ(readAll(path(kDrumKitFileName)).count("\r\n"), 49);
    EXPECT_EQ(ReadDrumKitFile(path(kDrumKitFileName)), kit);
}

TEST_F(SettingsFiles, WriteWholeFileReplacesWithoutLineBreakAdded)
{
    const QString p = path("x.syx");
    writeRaw(p, "a much longer old content");
    // The length is given because the bytes are not text; they must come back exactly, with no
    // line break added.
    ASSERT_EQ(WriteWholeFile(p, QByteArray("\xF0\x01\xF7", 3)), QString());
    EXPECT_EQ(readAll(p), QByteArray("\xF0\x01\xF7", 3));
    // Only the target file may remain after the replacement.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left
}

TEST_F(SettingsFiles, FailedWriteReportsPathFirstAndKeepsOldFile)
{
    const QString p = path(kSettingsFileName);
    writeRaw(p, "old settings\r\n");

    // Writes beyond a few bytes fail, even for a privileged user.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the file size limit raises SIGXFSZ, which would end the process; ignoring it
    // makes the write fail with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // An 8-byte limit is smaller than any settings file, so the write must fail.
    tiny.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    EditorSettings s;
    const QString error = WriteSettingsFile(p, s);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(error.isEmpty());
    // The error begins with the native path, then CRLF, then the reason.
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(p) + "\r\n")) << error.toStdString();
    EXPECT_EQ(readAll(p), "old settings\r\n");
    // A failed write leaves the old file as it was and no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SettingsFiles, WriteIntoMissingFolderIsReported)
{
    const QString p = dir.filePath("no/such/folder/tonesmith.ini");
    const QString error = WriteSettingsFile(p, EditorSettings{});
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(p) + "\r\n")) << error.toStdString();
}

struct CommandLineCase {
    QStringList args;
    QString dataDir;
    QString file;
    bool error;
};

TEST(CommandLineTest, DataDirAndOneFile)
{
    // --data-dir takes its value as the next argument or after an equals sign, before or after the
    // file; only the first file is kept; a missing or empty value is an error.
    const CommandLineCase cases[] = {
        {{"tonesmith"}, "", "", false},
        {{"tonesmith", "mix.qmp"}, "", "mix.qmp", false},
        {{"tonesmith", "--data-dir", "/d", "all.syx"}, "/d", "all.syx", false},
        {{"tonesmith", "all.syx", "--data-dir=/e"}, "/e", "all.syx", false},
        {{"tonesmith", "a.syx", "b.syx"}, "", "a.syx", false},
        {{"tonesmith", "--data-dir"}, "", "", true},
        {{"tonesmith", "--data-dir="}, "", "", true},
    };
    for (const auto& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.dataDir, c.dataDir) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.filePath, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(!cl.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
    }
}

TEST_F(SettingsFiles, ProgramFolderChoice)
{
    const QString exe = dir.filePath("bin");
    const QString user = dir.filePath("user/ToneSmith");
    const QString override = dir.filePath("mine");
    QDir().mkpath(exe);

    // Without a --data-dir the executable's folder is used when files can be written there.
    EXPECT_EQ(ChooseProgramFolder(exe, {}, user).folder, QDir(exe).absolutePath());
    EXPECT_EQ(ChooseProgramFolder(exe, override, user).folder, QDir(override).absolutePath());
    // A --data-dir that does not exist yet is created.
    EXPECT_TRUE(QFileInfo(override).isDir());  // created for the user

    // An executable folder that cannot take files (here: it is not a folder at all).
    const QString notWritable = dir.filePath("tonesmith");
    writeRaw(notWritable, "binary");
    EXPECT_FALSE(IsWritableFolder(notWritable));
    // When the executable's folder cannot take files, the user folder is used and created, with no
    // problem text.
    const ProgramFolderChoice fallback = ChooseProgramFolder(notWritable, {}, user);
    EXPECT_EQ(fallback.folder, QDir(user).absolutePath());
    EXPECT_TRUE(fallback.problem.isEmpty());  // not asked for: no complaint
    EXPECT_TRUE(QFileInfo(user).isDir());

    // A --data-dir that cannot be used is named with its reason; it stays the folder asked for.
    const QString blocked = dir.filePath("blocked");
    writeRaw(blocked, "a file");
    struct Bad {
        QString dataDir;
        const char* reason;
    };
    // The first path is a file; the second lies under that file, so no folder can be made there.
    for (const Bad& b : {Bad{blocked, "It is a file, not a folder."},
                         Bad{blocked + "/below", "The folder could not be created."}}) {
        const ProgramFolderChoice choice = ChooseProgramFolder(exe, b.dataDir, user);
        EXPECT_EQ(choice.folder, QDir(b.dataDir).absolutePath());
        EXPECT_EQ(choice.problem, QDir::toNativeSeparators(QDir(b.dataDir).absolutePath()) + "\r\n" + b.reason);
    }
    EXPECT_TRUE(IsWritableFolder(exe));
    // Checking writability must not leave a probe file behind.
    EXPECT_EQ(QDir(exe).entryList(QDir::Files | QDir::Hidden).size(), 0);  // the probe leaves nothing
}

TEST_F(SettingsFiles, SecondInstanceOnTheSameFolderIsSeen)
{
    {
        // The lock is held for as long as this object lives.
        InstanceLock first(dir.path());
        EXPECT_TRUE(first.acquired());
        InstanceLock second(dir.path());
        EXPECT_FALSE(second.acquired());
        QTemporaryDir other;
        // A lock on another folder does not conflict.
        EXPECT_TRUE(InstanceLock(other.path()).acquired());
    }
    // Destroying the first lock at the end of the block released the folder.
    EXPECT_TRUE(InstanceLock(dir.path()).acquired());  // released with the first editor
}

}  // namespace
}  // namespace tonesmith

// Reading and writing through the session, as start-up and the windows do.
namespace tonesmith {
namespace {

TEST_F(SettingsFiles, SessionFirstStartThenRoundTrip)
{
    Session session;
    session.ProgramFolder = dir.path();
    // With no file the settings stay at their defaults.
    EXPECT_EQ(ReadSettings(session), SettingsFileState::Missing);
    EXPECT_EQ(session.Settings, EditorSettings{});
    session.Settings.ModelChoice = "2";
    ASSERT_TRUE(WriteFreshSettings(session));
    // A fresh file holds the three booleans as false followed by the default numbers, ending with
    // the model choice 2.
    EXPECT_TRUE(readAll(SettingsPath(session)).contains("\r\nfalse\r\nfalse\r\nfalse\r\n0\r\n20\r\n50\r\n10\r\n10\r\n2\r\n"));

    session.Settings.OutEnabled = true;
    session.Settings.OutPort = 1;
    ASSERT_TRUE(WriteSettings(session));
    Session next;
    next.ProgramFolder = dir.path();
    EXPECT_EQ(ReadSettings(next), SettingsFileState::Read);
    EXPECT_EQ(next.Settings, session.Settings);
}

// A junk file is kept aside byte for byte, and the settings start from the defaults.
TEST_F(SettingsFiles, SessionDamagedFileIsKeptAside)
{
    // The literal is split because a hex escape runs on through any following hex digits, so the E
    // would be read into it.
    const QByteArray junk("\x7F" "ELF\x02\x01\x01 not a settings file");
    writeRaw(path(kSettingsFileName), junk);
    Session session;
    session.ProgramFolder = dir.path();
    // Set beforehand so the check below shows that a damaged file resets the settings to their
    // defaults.
    session.Settings.OutPort = 9;
    EXPECT_EQ(ReadSettings(session), SettingsFileState::Damaged);
    EXPECT_EQ(session.Settings, EditorSettings{});
    // The damaged file is renamed with the suffix, not deleted.
    EXPECT_FALSE(QFileInfo::exists(path(kSettingsFileName)));
    EXPECT_EQ(readAll(path(kSettingsFileName + kDamagedSettingsSuffix)), junk);
    EXPECT_TRUE(DamagedSettingsMessage(session).startsWith(QDir::toNativeSeparators(SettingsPath(session)) + "\r\n"));
}

// The channel the player plays on survives a restart (the tab strip sets the session's copy).
TEST_F(SettingsFiles, SessionPlayChannelIsReadAndStored)
{
    struct Case {
        std::int16_t stored;
        int startsOn;
    };
    // Stored channels are clamped into 0 to 15: 40 starts on 15 and -3 on 0.
    for (const Case& c : {Case{7, 7}, Case{15, 15}, Case{40, 15}, Case{-3, 0}}) {
        SCOPED_TRACE(c.stored);
        EditorSettings stored;
        stored.PlayChannel = c.stored;
        ASSERT_EQ(WriteSettingsFile(path(kSettingsFileName), stored), QString());
        Session session;
        session.ProgramFolder = dir.path();
        ASSERT_EQ(ReadSettings(session), SettingsFileState::Read);
        EXPECT_EQ(session.PlayChannel, c.startsOn);

        // WriteSettings stores the session's channel, not the copy inside its settings.
        session.PlayChannel = 11;
        ASSERT_TRUE(WriteSettings(session));
        const auto onDisk = ReadSettingsFile(path(kSettingsFileName));
        ASSERT_EQ(onDisk.state, SettingsFileState::Read);
        EXPECT_EQ(onDisk.settings.PlayChannel, 11);
    }
}

TEST_F(SettingsFiles, SessionWriteFailureIsShownNotLost)
{
    // A file where the program folder should be makes every write there fail.
    writeRaw(dir.filePath("blocked"), "a file where the folder should be");
    Session session;
    session.ProgramFolder = dir.filePath("blocked");
    session.Settings.OutPort = 3;
    QSignalSpy shown(&session, &Session::messageToShow);
    EXPECT_FALSE(WriteSettings(session));
    ASSERT_EQ(shown.size(), 1);
    const QString text = shown.at(0).at(0).toString();
    EXPECT_TRUE(text.startsWith(QDir::toNativeSeparators(SettingsPath(session)) + "\r\n")) << text.toStdString();
    // A failed write leaves the settings in memory as they were.
    EXPECT_EQ(session.Settings.OutPort, 3);
    EXPECT_FALSE(WriteWindowPlacement(session, {1, 2, 3, 4}));
    // Each failed write shows one message of its own.
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(SettingsFiles, SessionPlacementAndDrumKit)
{
    Session session;
    session.ProgramFolder = dir.path();
    ASSERT_TRUE(WriteWindowPlacement(session, {9000, 900, 9000, 12000}));
    // With limits 16200 and 28800 the first stored value comes back empty while the other three
    // are kept.
    EXPECT_EQ(ReadWindowPlacement(session, 16200, 28800), (PlacementToApply{{}, 900, 9000, 12000}));
    // With no drum kit file the session's table stays empty.
    ReadDrumKit(session);
    EXPECT_EQ(session.DrumKit, DrumKitTable{});
    DrumKitTable kit;
    kit.names[0] = "Kick";
    kit.notes[0] = 36;
    ASSERT_EQ(WriteDrumKitFile(DrumKitPath(session), kit), QString());
    ReadDrumKit(session);
    EXPECT_EQ(session.DrumKit, kit);
}

}  // namespace
}  // namespace tonesmith
