#pragma once
// "joycnt.ini" in the program folder: the joystick window's controller names, line n naming
// controller n. A missing file is written with the built-in names so the user has one to edit; a
// file that is there but cannot be read is left alone and the built-in names serve.

#include <QString>

#include "protocol/controller_names.h"

namespace tonesmith {

inline const QString kControllerNamesFileName = QStringLiteral("joycnt.ini");

struct ControllerNamesRead {
    ControllerNames names;
    // Empty, or the path, CR LF and what went wrong (reading, or writing the missing file).
    QString problem;
};

ControllerNamesRead ReadControllerNamesFile(const QString& folder);

} // namespace tonesmith
