/*
 * Asks the save question in a small modal dialog and settles unsaved work, either for one document
 * or for every top-level window that implements UnsavedWork. SettleUnsaved builds the question
 * text, lets a supplied asker replace the dialog, and maps the answer to save, discard or stop.
 * SettleAllUnsavedWork stops at the first window whose work stays unsettled.
 */
#include "widgets/unsaved_changes.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tonesmith {

QString SaveChangesText(const QString& wholeName)
{
    return QStringLiteral("Save changes to ") + wholeName + QStringLiteral("?");
}

SaveChoice AskSaveChanges(const QString& text, QWidget* parent)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("SaveChanges"));
    box.setWindowTitle(QStringLiteral("ToneSmith"));
    auto* label = new QLabel(text, &box);
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(280);
    // Cancel is the starting answer, so closing the dialog without a button, which leaves choice
    // untouched, counts as Cancel.
    SaveChoice choice = SaveChoice::Cancel;
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto button = [&box, &choice, row](const char* name, const QString& caption, SaveChoice answer) {
        auto* b = new QPushButton(caption, &box);
        b->setObjectName(QLatin1String(name));
        // With auto-default off on every button, Enter goes to Save, the one marked default.
        b->setAutoDefault(false);
        // The captured box and choice outlive every click because exec returns only when the
        // dialog closes.
        QObject::connect(b, &QPushButton::clicked, &box, [&box, &choice, answer] {
            choice = answer;
            box.accept();
        });
        row->addWidget(b);
        return b;
    };
    button("cmdSave", QStringLiteral("Save"), SaveChoice::Save)->setDefault(true);
    button("cmdDiscard", QStringLiteral("Discard"), SaveChoice::Discard);
    button("cmdCancel", QStringLiteral("Cancel"), SaveChoice::Cancel);
    auto* v = new QVBoxLayout(&box);
    v->addWidget(label);
    v->addLayout(row);
    QApplication::beep();
    box.exec();
    return choice;
}

bool SettleUnsaved(const QString& wholeName, const SaveQuestion& ask, const std::function<bool()>& save,
                   const std::function<void()>& discard)
{
    const SaveChoice choice = ask ? ask(SaveChangesText(wholeName)) : AskSaveChanges(SaveChangesText(wholeName));
    switch (choice) {
    case SaveChoice::Save:
        // A missing save function counts as a failed save, so the caller does not go on.
        return save && save();
    case SaveChoice::Discard:
        if (discard) discard();
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool AnyUnsavedWork()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* work = dynamic_cast<UnsavedWork*>(w); work && work->hasUnsavedChanges()) return true;
    return false;
}

bool SettleAllUnsavedWork()
{
    // Guarded: a save dialog may close other windows while the questions run.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<UnsavedWork*>(w)) windows << w;
    for (const QPointer<QWidget>& w : windows) {
        // A window closed meanwhile reads as null and is skipped instead of being asked.
        auto* work = w ? dynamic_cast<UnsavedWork*>(w.data()) : nullptr;
        if (work && work->hasUnsavedChanges() && !work->settleUnsavedChanges()) return false;
    }
    return true;
}

}  // namespace tonesmith
