/*
 * Gathers the folders the editor writes to and clears the atomic writer's leftover temporary files
 * from each. FoldersTheEditorWrites takes the program folder, then the folder of every path in the
 * four library list files named by ListFileName, then the patch-name file's folder.
 * RemoveLeftoverTemporaries passes each of those folders to the std::string function of the same
 * name and turns the removed paths back into QStrings with QFile::decodeName.
 */
#include "shell/leftover_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "file_formats/library_files.h"
#include "session/session.h"
#include "session/whole_file.h"

namespace tonesmith {

QStringList FoldersTheEditorWrites(const Session& session)
{
    QStringList folders;
    // Folders are compared by canonical path, so one reached through a link or ".." is added only
    // once; empty and missing folders are skipped.
    auto add = [&folders](const QString& folder) {
        if (folder.isEmpty()) return;
        const QFileInfo info(folder);
        if (!info.isDir()) return;
        const QString canonical = info.canonicalFilePath();
        if (!folders.contains(canonical)) folders << canonical;
    };
    add(session.ProgramFolder);
    for (RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects, RecordKind::Sound}) {
        const QString list = QDir(session.ProgramFolder).filePath(QString::fromLatin1(ListFileName(kind)));
        for (const std::string& path : ReadListFile(QFile::encodeName(list).toStdString()))
            add(QFileInfo(QFile::decodeName(path.c_str())).absolutePath());
    }
    const QString patchNames = QString::fromStdString(session.Settings.PatchNameFilePath);
    if (!patchNames.isEmpty()) add(QFileInfo(patchNames).absolutePath());
    return folders;
}

QStringList RemoveLeftoverTemporaries(const Session& session)
{
    QStringList removed;
    for (const QString& folder : FoldersTheEditorWrites(session))
        for (const std::string& path : RemoveLeftoverTemporaries(QFile::encodeName(folder).toStdString()))
            removed << QFile::decodeName(path.c_str());
    return removed;
}

}  // namespace tonesmith
