#pragma once
// Window pictures for a person to look at: written only when TONESMITH_SHOTS names a folder, so a
// test run elsewhere leaves nothing behind.

#include <QDir>
#include <QString>
#include <QWidget>

namespace tonesmith::test {

// The folder pictures go to, made when needed; empty when none is asked for.
inline QString ShotsFolder()
{
    const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    return dir;
}

inline void SaveShot(QWidget* w, const QString& name)
{
    if (const QString dir = ShotsFolder(); !dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

}  // namespace tonesmith::test
