#pragma once
// How the library windows and the dump-all manager reach the file search and the patch view
// without knowing them: the main window's builder registers both openers here; an opener left
// empty keeps its menu entry disabled.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace tonesmith {

struct FileSearchRequest {
    QString tag;           // "PRG", "MIX", "FX", "SND" or "DUMPALL"
    QStringList patterns;  // "*.qlp Programs Library", ...; the first five characters are the pattern
    // Offers one found file to the opener; true when the opener's list holds it afterwards.
    std::function<bool(const QString& path)> loadToLib;
    // After the adds: selects the opener's entry for `path`, scrolls it to the top and opens it.
    // Not used for "DUMPALL", whose loadToLib opens the file itself.
    std::function<void(const QString& path)> openListed;
};

// One row a library grid shows: its column-0 and column-1 texts.
struct PatchRow {
    QString number;
    QString name;
};

struct LibraryOpeners {
    // Modal: returns when the search window is closed.
    std::function<void(QWidget* opener, const FileSearchRequest& request)> fileSearch;
    // The patch view of a grid, titled with the opener's current entry.
    std::function<void(const QString& title, const std::vector<PatchRow>& rows)> patchView;
};

}  // namespace tonesmith
