#pragma once
// The four kinds of library window (programs, mixes, effects, sounds): what sets each apart is data,
// the texts, dialogs, columns and commands of its descriptor.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "file_formats/library_files.h"
#include "library/library_items.h"

namespace tonesmith {

// What one kind of library window is: its texts, dialogs, columns and which commands it has.
struct LibraryKindView {
    RecordKind kind = RecordKind::Program;
    QString objectName; // "LibProg"
    QString caption; // "OX Programs"
    QString listTooltip;
    QString addEntry;
    QString addTitle;
    QString addSuffix;
    QStringList addFilters;
    QString receiveEntry; // empty: no receive
    QString receiveTag; // the progress window's tag
    QString receivedText;
    QString sortMenu;
    std::vector<std::pair<QString, SortColumn>> sorts; // none: the sort entry itself sorts by label
    QString loadedWord; // " 5 Programs loaded [path]"; empty: no status text
    QString libraryTail; // a current file ending so saves as a library first
    std::vector<int> columnTwips;
    int widthColumns = 8; // columns the grid's width is made of
    bool sendWriteColumn = true; // column 3
    bool takesDrops = true;
    bool hasAddCurrent = true;
    bool hasUp = false;
    bool hasDumpMenu = false;
    QString searchTag;
    QStringList searchPatterns;
    QString duplicateTip; // "Same sounds as"
    QString duplicateWord; // "program"
    QString duplicatePlural; // "programs"
    QString filterHint;
};
const LibraryKindView& ProgramsView();
const LibraryKindView& MixesView();
const LibraryKindView& EffectsView();
const LibraryKindView& SoundsView();
const LibraryKindView& ViewOf(RecordKind kind);

} // namespace tonesmith
