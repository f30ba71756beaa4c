// Single items on disk: the save step that a save command's dump meets, and "Load Mix From Disk".

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/message_catalogue.h"
#include "transfer_rig.h"

namespace tonesmith {
namespace {

using test::TransferRig;

// Creates the application once per process; argc and argv stay static because Qt keeps references
// to them.
void ensureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "transfer_items_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside this void helper returns only from the helper, so a failed open still lets
// the caller's test go on.
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// For one item kind, the save dialog's expected title, default suffix and first filter.
struct SaveCase {
    const char* what;
    UserItemKind kind;
    QString title;
    QString suffix;
    QString firstFilter;
};

const SaveCase kSaves[] = {
    {"program", UserItemKind::Program, QStringLiteral("Save OX Single Program "), QStringLiteral("qsp"),
     QStringLiteral("Single OX Program (*.qsp)")},
    {"mix", UserItemKind::Mix, QStringLiteral("Save OX Single Mix "), QStringLiteral("qsm"),
     QStringLiteral("Single OX Mix (*.qsm)")},
    {"effect", UserItemKind::Effects, QStringLiteral("Save OX Single Effect "), QStringLiteral("qfx"),
     QStringLiteral("Single OX Effect (*.qfx)")},
};

// Sets the save flag and requests the dump, as the save commands do.
void RequestSave(TransferRig& rig, UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        rig.s.Pending.programSavePending = true;
        // The request carries the session's zero-based current channel. With CurrentChannel 5,
        // EditBuffer compares against edit program 6.
        rig.link().RequestDump(static_cast<int>(RequestKind::EditProgram), rig.s.CurrentChannel);
        break;
    case UserItemKind::Mix:
        rig.s.Pending.mixSavePending = true;
        rig.link().RequestDump(static_cast<int>(RequestKind::EditMix));
        break;
    case UserItemKind::Effects:
        rig.s.Pending.effectsSavePending = true;
        rig.link().RequestDump(static_cast<int>(RequestKind::EditEffects));
        break;
    }
}

// Returns the edit buffer a saved file must equal. For effects, the switch falls through to
// editEffects(1).
SysexMessage EditBuffer(TransferRig& rig, UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return rig.sim().editProgram(rig.s.CurrentChannel + 1);
    case UserItemKind::Mix:
        return rig.sim().editMix();
    case UserItemKind::Effects:
        break;
    }
    return rig.sim().editEffects(1);
}

TEST(SingleItems, SaveOffersTheDialogWithInputsOffAndWritesTheDumpAsReceived)
{
    ensureApp();
    for (const SaveCase& c : kSaves) {
        TransferRig rig;
        rig.s.CurrentChannel = 5;
        // Stubs the program box text, which becomes the proposed file name for a program.
        rig.items->programBoxText = [] { return QStringLiteral("Box Text"); };
        std::vector<FileDialogRequest> asked;
        bool inputsOff = false;
        const QString path = rig.dir.filePath(QStringLiteral("item.") + c.suffix);
        rig.items->chooseFile = [&](const FileDialogRequest& dialog) {
            asked.push_back(dialog);
            // This is checked while the dialog is open: sysex delivery must be off on both inputs.
            inputsOff = !rig.link().sysexIn()->sysexDelivery() && !rig.link().keyboardIn()->sysexDelivery();
            return path;
        };
        QSignalSpy saved(rig.items.get(), &SingleItems::saved);
        RequestSave(rig, c.kind);
        ASSERT_TRUE(rig.settle([&] { return saved.count() == 1; })) << c.what;
        ASSERT_EQ(asked.size(), 1u) << c.what;
        const FileDialogRequest& dialog = asked[0];
        EXPECT_TRUE(dialog.save) << c.what;
        EXPECT_EQ(dialog.title, c.title) << c.what;
        EXPECT_EQ(dialog.defaultSuffix, c.suffix) << c.what;
        EXPECT_EQ(dialog.filters, (QStringList{c.firstFilter, QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*.*)")}))
            << c.what;
        // The proposed name is the box text for a program, the trimmed edit-mix name for a mix,
        // and empty for effects.
        const QString proposed = c.kind == UserItemKind::Program ? QStringLiteral("Box Text")
                                 : c.kind == UserItemKind::Mix
                                     ? QString::fromLatin1(PeekMixName(rig.sim().editMix()).c_str()).trimmed()
                                     : QString();
        EXPECT_EQ(dialog.fileName, proposed) << c.what;
        EXPECT_TRUE(inputsOff) << c.what;
        EXPECT_TRUE(rig.link().keyboardIn()->sysexDelivery()) << c.what << ": the keyboard input is back on";
        const SysexMessage expected = EditBuffer(rig, c.kind);
        const QByteArray file = ReadAll(path);
        // The file holds the dump exactly as the simulator's edit buffer has it.
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), expected.bytes()) << c.what;
        // After the save, no save flag is left pending.
        EXPECT_FALSE(rig.s.Pending.programSavePending || rig.s.Pending.mixSavePending || rig.s.Pending.effectsSavePending);
    }
}

TEST(SingleItems, CancelWritesNothingAndAFailedWriteIsReportedLeavingTheOldFile)
{
    ensureApp();
    TransferRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("keep.qsm"));
    WriteFile(path, {1, 2, 3});
    // An empty path means the dialog was cancelled. The existing file keeps its three bytes and no
    // message is shown.
    rig.items->chooseFile = [](const FileDialogRequest&) { return QString(); };
    QSignalSpy shown(&rig.s, &Session::messageToShow);
    RequestSave(rig, UserItemKind::Mix);
    rig.settle();
    EXPECT_EQ(ReadAll(path), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(shown.count(), 0);

    const QString bad = rig.dir.filePath(QStringLiteral("no/such/folder/x.qsm"));
    // A path in a missing folder fails the write and produces exactly one message, starting with
    // the path.
    rig.items->chooseFile = [&](const FileDialogRequest&) { return bad; };
    RequestSave(rig, UserItemKind::Mix);
    rig.settle([&] { return shown.count() > 0; });
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown[0][0].toString().startsWith(bad)) << "the path first, then the complaint";
}

TEST(SingleItems, OnlyAWholeWellFormedDumpOfTheKindIsOffered)
{
    ensureApp();
    TransferRig rig;
    int asked = 0;
    rig.items->chooseFile = [&](const FileDialogRequest&) {
        ++asked;
        return QString();
    };
    // mix is a full dump, shortMix is one payload byte short, and highByte has 0x90 inside its
    // data. Only the full mix of the right kind reaches the dialog.
    std::vector<std::uint8_t> data(kMixDumpLength - 8, 0x10);
    const SysexMessage mix = SysexMessage::withFamilyHeader(opcode::MixDump, kEditMixNumber, data);
    const SysexMessage shortMix = SysexMessage::withFamilyHeader(
        opcode::MixDump, kEditMixNumber, std::vector<std::uint8_t>(kMixDumpLength - 9, 0x10));
    SysexMessage highByte = mix;
    highByte.bytes()[30] = 0x90;
    EXPECT_FALSE(rig.items->save(UserItemKind::Mix, shortMix));
    EXPECT_FALSE(rig.items->save(UserItemKind::Mix, highByte));
    EXPECT_FALSE(rig.items->save(UserItemKind::Program, mix));
    EXPECT_EQ(asked, 0);
    // The dialog opens, but its empty answer cancels the save, so save still returns false.
    EXPECT_FALSE(rig.items->save(UserItemKind::Mix, mix));
    EXPECT_EQ(asked, 1);
}

TEST(SingleItems, LoadMixTakesOnlyAWellFormedMixAndSendsItToTheEditMix)
{
    ensureApp();
    TransferRig rig;
    // A mix saved elsewhere: the user mix 12's data under its own header.
    const SysexMessage source = rig.sim().userMix(12);
    // User mix 12, retargeted to the edit mix, differs from the current edit mix, so a successful
    // load is visible.
    ASSERT_NE(source.retargeted(opcode::MixDump, kEditMixNumber), rig.sim().editMix());
    const QString shortFile = rig.dir.filePath(QStringLiteral("short.qsm"));
    const QString unframed = rig.dir.filePath(QStringLiteral("unframed.syx"));
    const QString good = rig.dir.filePath(QStringLiteral("good.qsm"));
    // The short file lacks its last byte. The unframed file ends in 0x00 instead of F7.
    WriteFile(shortFile, std::vector<std::uint8_t>(source.bytes().begin(), source.bytes().end() - 1));
    std::vector<std::uint8_t> noEnd = source.bytes();
    noEnd.back() = 0x00;
    WriteFile(unframed, noEnd);
    WriteFile(good, source.bytes());
    const auto userMixesBefore = rig.s.UserMixBank;

    QStringList offered{shortFile, unframed, good};
    std::vector<FileDialogRequest> asked;
    rig.items->chooseFile = [&](const FileDialogRequest& dialog) {
        asked.push_back(dialog);
        return offered.isEmpty() ? QString() : offered.takeFirst();
    };
    QSignalSpy shown(&rig.s, &Session::messageToShow);
    // Each refused file brings the dialog back; the third, good file is taken and sent.
    ASSERT_TRUE(rig.items->loadMix());
    rig.settle();
    ASSERT_EQ(asked.size(), 3u) << "the dialog comes back after each file it cannot take";
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].title, QStringLiteral("Single OX Mix"));
    EXPECT_EQ(asked[0].filters.value(0), QStringLiteral("Single OX Mix (*.qsm)"));
    EXPECT_EQ(asked[1].directory, rig.dir.path()) << "each dialog opens where the last one was left";
    const SysexMessage expected = source.retargeted(opcode::MixDump, kEditMixNumber);
    EXPECT_EQ(rig.s.MixDump, expected);
    EXPECT_EQ(rig.sim().editMix(), expected) << "the module's edit mix holds the file's data";
    // The session's user-mix bank is unchanged, since the loaded mix went only to the edit mix.
    EXPECT_EQ(rig.s.UserMixBank, userMixesBefore) << "a mix from a file is no user mix";
    // The session's parsed mix name must match the name inside the file.
    EXPECT_EQ(NameText(rig.s.Mix.MixName), PeekMixName(source));
    // Each refused file was said, path first, before the dialog came back.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown[0][0].toString(),
              shortFile + QStringLiteral("\r\nis not a single mix: 165 bytes, not the 166 of a mix dump"));
    EXPECT_EQ(shown[1][0].toString(), unframed + QStringLiteral("\r\nis not a single mix: ends in 0x00, not F7"));

    // Cancel ends the command.
    EXPECT_FALSE(rig.items->loadMix());
}

}  // namespace
}  // namespace tonesmith
