// The patch view's texts, the own-folder rule of its save, and the file search's walk: order,
// patterns in any case, links, unreadable folders, stop and overflow, on generated trees.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "codec/preset_names.h"
#include "library/folder_walk.h"
#include "library/patch_texts.h"

namespace tonesmith {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder under /tmp for one test and deletes it, with everything in it, when the test
// ends.
struct TempTree {
    fs::path root;
    TempTree()
    {
        char pattern[] = "/tmp/seek-XXXXXX";
        root = mkdtemp(pattern);
    }
    ~TempTree()
    {
        std::error_code ec;
        // Owner permissions are added back before removal, because a test may have locked a folder
        // with no permissions and remove_all could not empty it otherwise.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    // Creates any missing parent folders and writes a one-byte file, so a nested tree is built
    // with one call per file.
    fs::path file(const std::string& relative) const
    {
        const fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p;
    }
};

// Turns absolute walk results into root-relative strings such as "a/x.qlp", so expectations do not
// depend on the random temp folder name.
std::vector<std::string> Names(const std::vector<fs::path>& paths, const fs::path& root)
{
    std::vector<std::string> out;
    for (const fs::path& p : paths)
        out.push_back(p.lexically_relative(root).string());
    return out;
}

TEST(PatchTexts, GridTextIsTitleEmptyLineAndOneLinePerRow)
{
    // Names keep their trailing blanks and an empty name still gets the blank after its number:
    // row {"2", ""} becomes "2 ".
    const std::vector<std::pair<std::string, std::string>> rows = {{"0", "Piano     "}, {"1", "Strings"}, {"2", ""}};
    EXPECT_EQ(PatchGridText("mine.qlp", rows), "mine.qlp\r\n\r\n0 Piano     \r\n1 Strings\r\n2 \r\n");
    // With no rows the text is only the title line and one empty line.
    EXPECT_EQ(PatchGridText("empty", {}), "empty\r\n\r\n");
}

TEST(PatchTexts, ListAndInstrumentDefinitionOfTheUserBank)
{
    PresetNames names;
    for (int n = 0; n < kProgramsPerBank; ++n)
        names.setUserProgramName(n, "Prog" + std::to_string(n));
    const auto& bank = names.programBank(kUserBank);
    const std::vector<std::string> entries(bank.begin(), bank.end());
    const std::string title = " Program Bank 0";

    const std::string list = PatchListText(title, entries);
    EXPECT_EQ(list.substr(0, title.size() + 4), title + "\r\n\r\n");
    // In the list a slot number below 10 gets a leading zero ("07"), and each name is padded to
    // ten characters.
    EXPECT_NE(list.find("\r\n07  Prog7     \r\n"), std::string::npos);
    EXPECT_NE(list.find("\r\n127  Prog127   \r\n"), std::string::npos);

    const std::string ini = InstrumentDefinitionText(0, title, entries);
    // Everything before the first slot line is the four-line header, and the title gets the "OX "
    // prefix in front of the given title, which starts with its own blank.
    EXPECT_EQ(ini.substr(0, ini.find("0=")), "[DEVICE]\r\nBANK=1\r\nTITLE=OX  Program Bank 0\r\nABBREVIATION=OX\r\n");
    // Slot n: its number, "=", the blank before the name and the 10-character name.
    struct Case {
        int slot;
        std::string line;
    };
    for (const Case& c : {Case {0, "0= Prog0     "}, Case {7, "7= Prog7     "}, Case {99, "99= Prog99    "},
             Case {100, "100= Prog100   "}, Case {127, "127= Prog127   "}})
        EXPECT_NE(ini.find("\r\n" + c.line + "\r\n"), std::string::npos) << c.slot;
    EXPECT_TRUE(ini.ends_with("127= Prog127   \r\n"));
    // Four header lines plus one line for each of the 128 slots, each ending in "\r\n".
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '\n'), 4 + 128);
    // The first line ends in "\r\n" and not in a bare "\n".
    EXPECT_EQ(ini.find('\n') - 1, ini.find('\r'));
}

TEST(PatchTexts, OwnFolderIsFoundHoweverThePathIsSpelled)
{
    TempTree tree;
    const fs::path own = tree.root / "editor";
    fs::create_directories(own / "sub");
    fs::create_directories(tree.root / "elsewhere");
    // One link points at the folder itself, and one file link inside the folder points at a file
    // elsewhere.
    fs::create_directory_symlink(own, tree.root / "link");
    fs::create_symlink(tree.root / "elsewhere" / "target.ini", own / "filelink.ini");
    struct Case {
        fs::path file;
        bool inside;
        const char* what;
    };
    const Case cases[] = {
        {own / "x.ini", true, "directly"},
        {own / "sub" / ".." / "x.ini", true, "through .."},
        {tree.root / "link" / "x.ini", true, "through a link to the folder"},
        {own / "filelink.ini", true, "a link inside the folder"},
        {own / "sub" / "x.ini", false, "a subfolder"},
        {tree.root / "elsewhere" / "x.ini", false, "another folder"},
        {tree.root / "missing" / "x.ini", false, "a folder that does not exist"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiesInFolder(c.file, own), c.inside) << c.what;
    // An empty program folder never contains anything.
    EXPECT_FALSE(LiesInFolder(own / "x.ini", fs::path())) << "no program folder";
}

TEST(FolderWalk, PatternsMatchInAnyCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"bank.qlp", "*.qlp", true},
        {"BANK.QLP", "*.qlp", true},
        {"all._qs", "*._qs", true},
        {"a.qlpx", "*.qlp", false},
        {"qlp", "*.qlp", false},
        {".qlp", "*.qlp", true},
        {"x.syx", "*.sy?", true},
        {"x.sy", "*.sy?", false},
        {"a.b.qlp", "*.qlp", true},
    };
    // Matching ignores case, '?' stands for exactly one character, and '*' may match nothing, so
    // ".qlp" matches "*.qlp".
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FolderWalk, SubfoldersLastToFirstBeforeTheFolderOwnFiles)
{
    TempTree tree;
    tree.file("own.qlp");
    tree.file("Zeta.QLP");
    tree.file("notes.txt");
    tree.file("a/x.qlp");
    tree.file("a/sub/y.QLP");
    tree.file("B/z.qlp");
    tree.file("c/empty.txt");
    // A loop back to the root and a link to a file.
    fs::create_directory_symlink(tree.root, tree.root / "a" / "loop");
    fs::create_symlink(tree.root / "own.qlp", tree.root / "B" / "alias.qlp");

    std::vector<fs::path> found;
    std::vector<fs::path> folders;
    const std::atomic<bool> stop {false};
    const WalkResult r = WalkFolders(tree.root, "*.qlp",
        {[&](const fs::path& f) { folders.push_back(f); }, [&](const fs::path& f) { found.push_back(f); }}, stop);
    // Subfolders are walked in reverse case-insensitive name order (c, B, a), and each folder's
    // subtree comes before that folder's own files. Own files run in ascending order ignoring case
    // ("own" before "Zeta"). The file link B/alias.qlp counts as a match.
    EXPECT_EQ(Names(found, tree.root),
        (std::vector<std::string> {"B/alias.qlp", "B/z.qlp", "a/sub/y.QLP", "a/x.qlp", "own.qlp", "Zeta.QLP"}));
    EXPECT_EQ(r.found, 6u);
    EXPECT_EQ(r.skippedFolders, 0u);
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(r.overflow);
    // The folder callback runs for every folder visited, including "c", which has no matches, and
    // runs before the folder's contents are reported.
    EXPECT_EQ(Names(folders, tree.root), (std::vector<std::string> {".", "c", "B", "a", "a/sub"}));
}

TEST(FolderWalk, UnreadableFoldersAreSkippedAndCounted)
{
    TempTree tree;
    tree.file("a/x.qlp");
    tree.file("a/gone/lost.qlp");
    tree.file("b/locked/secret.qlp");
    tree.file("top.qlp");
    // As root, the locked folder stays readable, so only the vanished folder is counted.
    const bool permissionsCount = geteuid() != 0; // root reads any folder
    if (permissionsCount) fs::permissions(tree.root / "b" / "locked", fs::perms::none);
    std::vector<fs::path> found;
    const std::atomic<bool> stop {false};
    // A folder that vanishes between being listed and being read cannot be read either.
    const WalkResult r = WalkFolders(tree.root, "*.qlp",
        {[&](const fs::path& f) {
             if (f.filename() == "gone") fs::remove_all(f);
         },
            [&](const fs::path& f) { found.push_back(f); }},
        stop);
    // Restored at once, so the asserts below and the cleanup see a readable tree.
    fs::permissions(tree.root / "b" / "locked", fs::perms::owner_all);
    // Two skipped folders are "locked" and "gone". An unreadable folder does not end the walk.
    EXPECT_EQ(r.skippedFolders, permissionsCount ? 2u : 1u);
    // The root's own file is reported last, after all subfolders.
    EXPECT_EQ(found.back(), tree.root / "top.qlp");
    EXPECT_NE(std::find(found.begin(), found.end(), tree.root / "a" / "x.qlp"), found.end());

    // A root that does not exist counts as one skipped folder. Empty callbacks are accepted.
    const WalkResult missing = WalkFolders(tree.root / "nowhere", "*.qlp", {}, stop);
    EXPECT_EQ(missing.skippedFolders, 1u);
    EXPECT_EQ(missing.found, 0u);
}

TEST(FolderWalk, StopAndOverflowEndTheWalk)
{
    TempTree tree;
    // 600 matches in one folder, more than the 256 entries within which a stop must take effect.
    for (int i = 0; i < 600; ++i)
        tree.file("many/f" + std::to_string(i) + ".qlp");
    tree.file("z/late.qlp");
    tree.file("top.qlp");

    // A stop asked for at a folder ends the walk before the next folder and within 256 entries.
    std::atomic<bool> stop {false};
    std::vector<fs::path> found;
    WalkResult r = WalkFolders(tree.root, "*.qlp",
        {[&](const fs::path& f) {
             // "z" is walked before "many" (reverse order), so z/late.qlp is already found when
             // the stop is set.
             if (f.filename() == "many") stop = true;
         },
            [&](const fs::path& f) { found.push_back(f); }},
        stop);
    EXPECT_TRUE(r.stopped);
    // The stop is set in the folder callback before "many" is read, so none of its 600 files are
    // reported.
    EXPECT_EQ(Names(found, tree.root), std::vector<std::string> {"z/late.qlp"});

    stop = false;
    // There are 602 matches in total. With a limit of 601, the walk stops at the limit, reports
    // 601 and flags overflow.
    r = WalkFolders(tree.root, "*.qlp", {}, stop, 601);
    EXPECT_TRUE(r.overflow);
    EXPECT_EQ(r.found, 601u);
    // A limit equal to the number of matches is not an overflow.
    r = WalkFolders(tree.root, "*.qlp", {}, stop, 602);
    EXPECT_FALSE(r.overflow);
    EXPECT_EQ(r.found, 602u);
}

} // namespace
} // namespace tonesmith
