#pragma once
// What a killed write leaves behind: the one atomic writer's temporary files, found again at the
// next start in the folders the editor writes to and removed there. A user's file is never
// touched: only the writer's own naming, only in those folders.

#include <QString>
#include <QStringList>

namespace tonesmith {

class Session;

// The program folder, then the folders of the files the library windows list (the editor saves
// libraries there) and of the patch-name file; each once, those that exist.
QStringList FoldersTheEditorWrites(const Session& session);

// Removes the leftover temporary files of those folders; returns their paths.
QStringList RemoveLeftoverTemporaries(const Session& session);

}  // namespace tonesmith
