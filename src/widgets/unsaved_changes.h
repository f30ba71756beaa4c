#pragma once
// The one question asked before unsaved work is closed, left at exit or replaced: "Save changes to"
// + the whole name + "?" with "Save", "Discard" and "Cancel". A window that holds work the user
// could lose implements UnsavedWork, which is all the main window's exit asks of it. Cancel, and a
// save that fails or whose dialog is cancelled, leave everything as it was.

#include <QString>

#include <functional>

class QWidget;

namespace tonesmith {

enum class SaveChoice { Save, Discard, Cancel };

QString SaveChangesText(const QString& wholeName);

// The question window "SaveChanges": its text in Label1, the buttons cmdSave, cmdDiscard and
// cmdCancel. Closing it by its frame or Escape is Cancel. Modal; returns the answer.
SaveChoice AskSaveChanges(const QString& text, QWidget* parent = nullptr);

using SaveQuestion = std::function<SaveChoice(const QString& text)>;

// Asks about the changes of `wholeName` through `ask` and saves through `save` on "Save". True
// when the caller may go on: saved, or discarded (then `discard` runs). False on "Cancel" or when
// the save did not happen.
bool SettleUnsaved(const QString& wholeName, const SaveQuestion& ask, const std::function<bool()>& save,
                   const std::function<void()>& discard);

class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    virtual bool hasUnsavedChanges() const = 0;
    // Asks when there are unsaved changes; true when the window may close or its content be
    // replaced (nothing unsaved, saved or discarded).
    virtual bool settleUnsavedChanges() = 0;
};

// Whether any window holds unsaved work.
bool AnyUnsavedWork();

// Exit: asks every window that holds unsaved work, one after the other; false as soon as one
// answer keeps the work (the exit then stops).
bool SettleAllUnsavedWork();

}  // namespace tonesmith
