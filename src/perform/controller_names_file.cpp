/*
 * Loads controller names from a file in `folder`, starting from the built-in names. A missing file
 * is created with the built-in names, which are returned together with the write result as the
 * problem. An unreadable file leaves the built-ins and a problem text; otherwise the first 64 KiB
 * are applied over the built-ins.
 */
#include "perform/controller_names_file.h"

#include <QDir>
#include <QFile>

#include "session/settings_files.h"

namespace tonesmith {

namespace {

// A hundred names fit in far less; anything longer is not read past this.
constexpr qint64 kReadLimit = 64 * 1024;

} // namespace

ControllerNamesRead ReadControllerNamesFile(const QString& folder)
{
    ControllerNamesRead result {BuiltInControllerNames(), {}};
    const QString path = QDir(folder).filePath(kControllerNamesFileName);
    QFile file(path);
    if (!file.exists()) {
        const std::string text = ControllerNamesFileText(result.names);
        // The write result is passed back as the problem, and the built-in names are returned
        // either way.
        result.problem = WriteWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = path + QStringLiteral("\r\ncannot be read: ") + file.errorString();
        return result;
    }
    // At most 65536 bytes are read; any text beyond that is ignored.
    const QByteArray bytes = file.read(kReadLimit);
    result.names = ApplyControllerNamesFile(std::move(result.names), std::string_view(bytes.constData(), bytes.size()));
    return result;
}

} // namespace tonesmith
