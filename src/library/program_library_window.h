#pragma once
// The program librarian ProgramLibraryWindow (form `LibProg`) is the library window over programs
// (library/library_window.h).
#include "library/library_window.h"
