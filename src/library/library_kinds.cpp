/*
 * Builds the four LibraryKindView descriptors that the library window and its model are made from.
 * Each one is built once, in a function-local static filled by a lambda on the first call, and
 * every later call returns a reference to that same object, so callers may keep the reference. The
 * mix, effects and sound views start as a copy of the program view and overwrite only what
 * differs. Any field they leave alone keeps the program value; for example, mixes keep the program
 * view's receive entry, drops and add-current. ViewOf picks a view by RecordKind.
 */
#include "library/library_kinds.h"

namespace tonesmith {

const LibraryKindView& ProgramsView()
{
    // Built on the first call only; the language guarantees that a function-local static is
    // initialised once, even with concurrent callers.
    static const LibraryKindView view = [] {
        LibraryKindView v;
        v.kind = RecordKind::Program;
        v.objectName = QStringLiteral("LibProg");
        v.caption = QStringLiteral("OX Programs");
        v.listTooltip = QStringLiteral("Files containing OX Programs");
        v.addEntry = QStringLiteral("&Add  Program File to Librarian");
        v.addTitle = QStringLiteral("Load Program(s) File");
        v.addSuffix = QStringLiteral("qlp");
        // The first filter is the one a file dialog usually starts on, so it lists every extension
        // this kind reads in one go.
        v.addFilters
            = {QStringLiteral("All Program Files (*.qlp *.qbp *.syx)"), QStringLiteral("Programs Library (*.qlp)"),
                QStringLiteral("Program Bank (*.qbp)"), QStringLiteral("Single Program(*.qsp)"),
                QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*.*)")};
        v.receiveEntry = QStringLiteral("&Receive User Bank");
        v.receiveTag = QStringLiteral("PRlib");
        v.receivedText = QStringLiteral("USER PROGRAM Data Received...");
        v.sortMenu = QStringLiteral("&Sort Programs By");
        // Each pair becomes one entry of the sort submenu, and its SortColumn goes to
        // LibraryItems::sort when that entry is chosen.
        v.sorts = {{QStringLiteral("&Name"), SortColumn::Name}, {QStringLiteral("Sound &1"), SortColumn::Sound1},
            {QStringLiteral("Sound &2"), SortColumn::Sound2}, {QStringLiteral("Sound &3"), SortColumn::Sound3},
            {QStringLiteral("Sound &4"), SortColumn::Sound4}};
        v.loadedWord = QStringLiteral("Programs");
        v.libraryTail = QStringLiteral("qlp");
        // One width per grid column, so the model gets exactly this many columns (8 here). Columns
        // 0..3 are the number, the name and the two picture columns, and columns from 4 on show
        // the row's cells.
        v.columnTwips = {390, 1320, 510, 250, 1200, 1200, 1200, 1200};
        // Only the first widthColumns widths, plus 360 twips, size the window:
        // 390+1320+510+250+4*1200 = 7270, plus 360 gives 7630 twips.
        v.widthColumns = 8;
        v.searchTag = QStringLiteral("PRG");
        v.searchPatterns = {QStringLiteral("*.qlp Programs Library"), QStringLiteral("*.qbp Program Bank "),
            QStringLiteral("*._qs OX File"), QStringLiteral("*.syx SYSEX")};
        v.duplicateTip = QStringLiteral("Same sounds as");
        v.duplicateWord = QStringLiteral("program");
        v.duplicatePlural = QStringLiteral("programs");
        v.filterHint = QStringLiteral("Filter by name or wave (Ctrl+F)");
        return v;
    }();
    return view;
}

const LibraryKindView& MixesView()
{
    static const LibraryKindView view = [] {
        // Copying ProgramsView() inside this lambda also forces the program view to be built
        // first.
        LibraryKindView v = ProgramsView();
        v.kind = RecordKind::Mix;
        v.objectName = QStringLiteral("LibMixes");
        v.caption = QStringLiteral("OX Mixes");
        v.listTooltip = QStringLiteral("Files containing OX Mixes");
        v.addEntry = QStringLiteral("&Add  Mix File to Librarian");
        v.addTitle = QStringLiteral("Load Mix(s) File");
        v.addSuffix = QStringLiteral("qlm");
        v.addFilters = {QStringLiteral("All Mix Files (*.qlm *.qbm *.syx)"), QStringLiteral("Mix Library (*.qlm)"),
            QStringLiteral("Mix Bank (*.qbm)"), QStringLiteral("Single Mix(*.qsm)"), QStringLiteral("Sysex (*.syx)"),
            QStringLiteral("All files (*.*)")};
        // receiveEntry is not set here, so the mix window keeps the program view's "&Receive User
        // Bank" text.
        v.receiveTag = QStringLiteral("MXlib");
        v.receivedText = QStringLiteral("USER MIX Data Received...");
        v.sortMenu = QStringLiteral("&Sort");
        v.sorts = {{QStringLiteral("&Name"), SortColumn::Name}};
        v.loadedWord = QStringLiteral("Mixes");
        v.libraryTail = QStringLiteral("qlm");
        // Four named widths; resize then pads to 20 columns, the 16 added ones 480 twips wide.
        v.columnTwips = {390, 1800, 510, 250};
        v.columnTwips.resize(20, 480);
        // Only the first 13 columns size the window: 390+1800+510+250+9*480 = 7270, the same
        // 7630-twip window as programs, and the remaining columns scroll.
        v.widthColumns = 13;
        // Only mixes get the UP action on the menu bar.
        v.hasUp = true;
        v.searchTag = QStringLiteral("MIX");
        v.searchPatterns = {QStringLiteral("*.qlm Mix Library"), QStringLiteral("*.qbm Mix Bank "),
            QStringLiteral("*._qs OX File"), QStringLiteral("*.syx SYSEX")};
        v.duplicateTip = QStringLiteral("Same mix as");
        v.duplicateWord = QStringLiteral("mix");
        v.duplicatePlural = QStringLiteral("mixes");
        v.filterHint = QStringLiteral("Filter by name or bank:program (Ctrl+F)");
        return v;
    }();
    return view;
}

const LibraryKindView& EffectsView()
{
    static const LibraryKindView view = [] {
        LibraryKindView v = ProgramsView();
        v.kind = RecordKind::Effects;
        v.objectName = QStringLiteral("LibEff");
        v.caption = QStringLiteral("OX Effects");
        v.listTooltip = QStringLiteral("Files containing OX Effects");
        v.addEntry = QStringLiteral("&Add  Effect File to Librarian");
        v.addTitle = QStringLiteral("Load Effect(s) File");
        v.addSuffix = QStringLiteral("lfx");
        v.addFilters = {QStringLiteral("All OX Effect Files (*.lfx *.bfx *.syx)"),
            QStringLiteral("Effect Library (*.lfx)"), QStringLiteral("Effect Bank (*.bfx)"),
            QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*.*)")};
        v.receiveEntry = QStringLiteral("&Receive User FX Bank");
        v.receiveTag = QStringLiteral("FXlib");
        v.receivedText = QStringLiteral("USER FX Data Received...");
        v.sortMenu = QStringLiteral("&Sort FX By");
        v.sorts = {{QStringLiteral("&Name"), SortColumn::Name}, {QStringLiteral("&Effect"), SortColumn::Configuration}};
        // An empty loadedWord turns off the loaded, saved and deleted status texts for effects.
        v.loadedWord.clear();
        v.libraryTail = QStringLiteral("lfx");
        // Five columns: the four fixed ones and a single cell column. All five count toward the
        // window width.
        v.columnTwips = {390, 3000, 510, 250, 3600};
        v.widthColumns = 5;
        v.searchTag = QStringLiteral("FX");
        v.searchPatterns = {QStringLiteral("*.lfx Programs Library"), QStringLiteral("*.bfx Program Bank "),
            QStringLiteral("*._qs OX File"), QStringLiteral("*.syx SYSEX")};
        v.duplicateTip = QStringLiteral("Same effect as");
        v.duplicateWord = QStringLiteral("effect");
        v.duplicatePlural = QStringLiteral("effects");
        v.filterHint = QStringLiteral("Filter by label (Ctrl+F)");
        return v;
    }();
    return view;
}

const LibraryKindView& SoundsView()
{
    static const LibraryKindView view = [] {
        LibraryKindView v = ProgramsView();
        v.kind = RecordKind::Sound;
        v.objectName = QStringLiteral("LibSnd");
        v.caption = QStringLiteral("OX Sounds");
        v.listTooltip = QStringLiteral("Files containing OX Programs");
        v.addEntry = QStringLiteral("&Add  Sound File to Librarian");
        v.addTitle = QStringLiteral("Load OX Sound File");
        // No default suffix for the sound file dialog.
        v.addSuffix.clear();
        v.addFilters = {QStringLiteral("OX Sound Files (*.qls)")};
        // With all three receive texts empty, the receive entry is hidden and stays disabled.
        v.receiveEntry.clear();
        v.receiveTag.clear();
        v.receivedText.clear();
        v.sortMenu = QStringLiteral("&Sort");
        // With no sorts, the window builds one plain sort entry that sorts by label.
        v.sorts.clear();
        v.loadedWord.clear();
        v.libraryTail = QStringLiteral("qls");
        // Three columns: number, name and one picture column.
        v.columnTwips = {390, 5600, 510};
        v.widthColumns = 3;
        // Without the send-and-write column, the model treats column 2 as the last picture column.
        v.sendWriteColumn = false;
        v.takesDrops = false;
        v.hasAddCurrent = false;
        // For sounds, clicking a picture cell opens a Dump menu that sends the sound to one of
        // four sounds, instead of auditioning.
        v.hasDumpMenu = true;
        v.searchTag = QStringLiteral("SND");
        v.searchPatterns = {QStringLiteral("*.qls OX Sound Library")};
        v.duplicateTip = QStringLiteral("Same sound as");
        v.duplicateWord = QStringLiteral("sound");
        v.duplicatePlural = QStringLiteral("sounds");
        v.filterHint = QStringLiteral("Filter by label (Ctrl+F)");
        return v;
    }();
    return view;
}

const LibraryKindView& ViewOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Mix:
        return MixesView();
    case RecordKind::Effects:
        return EffectsView();
    case RecordKind::Sound:
        return SoundsView();
    case RecordKind::Program:
    // Global has no view of its own and, like Program and any value not listed, gets the program
    // view.
    case RecordKind::Global:
        break;
    }
    return ProgramsView();
}

} // namespace tonesmith
