// A crash in the middle of a save: a child process writing a settings file is stopped after the
// temporary file is written and before it replaces the real one, then killed. The real file must
// still hold the old contents, and the next start must read those, never a temporary file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_formats/library_files.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/whole_file.h"
#include "shell/leftover_files.h"

using namespace tonesmith;

namespace {

struct FileCase {
    const char* name;
    QString fileName;
    // Writes version 0 or 1 of the file's contents; returns the writer's complaint.
    std::function<QString(const QString& path, int version)> write;
    // What the next start reads from the file equals version `version`.
    std::function<bool(const QString& path, int version)> readsAs;
};

EditorSettings settingsVersion(int v)
{
    EditorSettings s;
    s.OutEnabled = true;
    s.SysexInEnabled = true;
    s.OutPort = static_cast<std::int16_t>(v + 1);
    s.GlobalTransmitChannel = static_cast<std::int16_t>(3 + v);
    s.ModelChoice = "2";
    s.PatchNameFilePath = v == 0 ? "old/names.txt" : "a much longer new path/to/some/names.txt";
    return s;
}

MainWindowPlacement placementVersion(int v) { return {100 + v * 500, 200 + v * 500, 6000 + v, 9000 + v}; }

DrumKitTable drumKitVersion(int v)
{
    DrumKitTable t;
    for (int i = 0; i < kDrumPadCount; ++i) {
        t.names[static_cast<std::size_t>(i)] = (v == 0 ? "Pad " : "New pad ") + std::to_string(i + 1);
        t.notes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(36 + i + v);
        t.channels[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(9);
    }
    return t;
}

std::vector<FileCase> fileCases()
{
    return {
        {"settings", kSettingsFileName,
         [](const QString& p, int v) { return WriteSettingsFile(p, settingsVersion(v)); },
         [](const QString& p, int v) { return ReadSettingsFile(p).settings == settingsVersion(v); }},
        {"placement", kPlacementFileName,
         [](const QString& p, int v) { return WritePlacementFile(p, placementVersion(v)); },
         [](const QString& p, int v) {
             const MainWindowPlacement w = placementVersion(v);
             return ReadPlacementFile(p) == PlacementToApply{w.top, w.left, w.height, w.width};
         }},
        {"drum kit", kDrumKitFileName,
         [](const QString& p, int v) { return WriteDrumKitFile(p, drumKitVersion(v)); },
         [](const QString& p, int v) { return ReadDrumKitFile(p) == drumKitVersion(v); }},
    };
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(CrashDuringSave, OldFileSurvivesAndTheTemporaryIsNeverRead)
{
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = QDir(dir.path()).filePath(c.fileName);
        ASSERT_TRUE(c.write(path, 0).isEmpty());
        const QByteArray old = contentsOf(path);
        ASSERT_FALSE(old.isEmpty());

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child stops itself where a crash hurts most: new bytes on disk, not yet renamed.
            SetWholeFileCommitHook([](const QString&) { raise(SIGSTOP); });
            c.write(path, 1);
            _exit(0);  // never reached when the parent kills it
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the child finished without reaching the commit";

        // Stopped between the write and the rename: the real file is untouched.
        EXPECT_EQ(contentsOf(path), old);
        const QStringList whileStopped = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        // The killed writer leaves its temporary file ".<name>.tmp-N" with the new contents.
        const QString leftoverPrefix = QLatin1Char('.') + c.fileName + QStringLiteral(".tmp-");
        bool leftBehind = false;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            leftBehind = leftBehind || name.startsWith(leftoverPrefix);
        EXPECT_TRUE(leftBehind);

        // After the crash: the old file, byte for byte, and the next start reads the old values.
        EXPECT_EQ(contentsOf(path), old);
        EXPECT_TRUE(c.readsAs(path, 0));
        // The stopped writer had left nothing beside the real file but what a crash may leave.
        for (const QString& name : whileStopped)
            EXPECT_TRUE(name == c.fileName || name.startsWith(leftoverPrefix)) << name.toStdString();

        // And the next save goes through as usual.
        ASSERT_TRUE(c.write(path, 1).isEmpty());
        EXPECT_TRUE(c.readsAs(path, 1));
    }
}

namespace {

// A save of `path` killed between its temporary file and the rename; returns the leftover's name.
QString KilledSave(const QString& path)
{
    const pid_t child = fork();
    if (child == 0) {
        SetWholeFileCommitHook([](const QString&) { raise(SIGSTOP); });
        WriteWholeFile(path, QByteArray(4096, 'x'));
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return {};
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    const QFileInfo target(path);
    for (const QString& name : target.dir().entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QLatin1Char('.') + target.fileName() + QStringLiteral(".tmp-"))) return name;
    return {};
}

void Touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("mine");
}

}  // namespace

TEST(LeftoverTemporaries, TheWritersNamesOnly)
{
    struct Case {
        const char* name;
        bool writers;
    };
    const Case cases[] = {
        {".usprbk.dat.tmp-0", true},
        {".my songs.qlp.tmp-123456789", true},
        {".x.tmp-5.tmp-42", true},
        {"my songs.qlp.tmp-123", false},  // no leading dot
        {".my songs.qlp.tmp-", false},     // no digits
        {".my songs.qlp.tmp-12a", false},
        {".my songs.qlp.tmp-1234567890", false},  // more digits than the writer uses
        {".tmp-123", false},                       // no name before the mark
        {".my songs.qlp.tmp-12.bak", false},
        {".my songs.qlp.TMP-12", false},
        {".my songs.qlp~", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWholeFileTemporaryName(c.name), c.writers) << c.name;
}

TEST(LeftoverTemporaries, AKilledSavesLeftoverGoesAtTheNextStartAndNothingElse)
{
    QTemporaryDir program;
    QTemporaryDir libraries;
    QTemporaryDir elsewhere;
    const QString library = QDir(libraries.path()).filePath("my songs.qlp");
    Touch(library);
    const QString programLeftover = KilledSave(QDir(program.path()).filePath(kSettingsFileName));
    const QString libraryLeftover = KilledSave(library);
    const QString strayLeftover = KilledSave(QDir(elsewhere.path()).filePath("other.qlp"));
    ASSERT_FALSE(programLeftover.isEmpty());
    ASSERT_FALSE(libraryLeftover.isEmpty());
    ASSERT_FALSE(strayLeftover.isEmpty());
    EXPECT_EQ(QFileInfo(QDir(libraries.path()).filePath(libraryLeftover)).size(), 4096);

    // The user's own files of similar names, a folder and a link of the writer's naming.
    const QStringList mine = {"my songs.qlp.tmp-123", ".my songs.qlp.tmp-12a", ".tmp-123", ".my songs.qlp.tmp-1234567890"};
    for (const QString& name : mine) Touch(QDir(libraries.path()).filePath(name));
    ASSERT_TRUE(QDir(libraries.path()).mkdir(".folder.tmp-7"));
    const QString outside = QDir(elsewhere.path()).filePath("target");
    Touch(outside);
    ASSERT_TRUE(QFile::link(outside, QDir(libraries.path()).filePath(".link.tmp-8")));

    // The library window lists the library: its folder is one the editor writes to.
    Session session;
    session.ProgramFolder = program.path();
    const std::string list = QFile::encodeName(QDir(program.path()).filePath(QString::fromLatin1(ListFileName(RecordKind::Program)))).toStdString();
    ASSERT_TRUE(WriteListFile(list, std::vector<std::string>{QFile::encodeName(library).toStdString()}).empty());

    const QStringList removed = RemoveLeftoverTemporaries(session);
    EXPECT_EQ(removed.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(programLeftover)));
    EXPECT_FALSE(QFileInfo::exists(QDir(libraries.path()).filePath(libraryLeftover)));
    // A folder the editor has no record of writing to is left alone.
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath(strayLeftover)));
    for (const QString& name : mine) EXPECT_TRUE(QFileInfo::exists(QDir(libraries.path()).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(libraries.path()).filePath(".folder.tmp-7")).isDir());
    EXPECT_TRUE(QFileInfo(QDir(libraries.path()).filePath(".link.tmp-8")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(library));
}
