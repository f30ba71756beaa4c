/*
 * Builds two popup menus owned by a hidden widget and keeps their items in step with the session.
 * Each menu re-reads the session's callbacks and sound types in aboutToShow, just before it
 * appears. popupSection labels and tags the paste item for the clicked section before showing
 * sndx, and the Sound menu's items change CurrentSound and signal the active sub-editor.
 */
#include "program_editor/menu1.h"

#include <QMenu>

#include "program_editor/sound_controls.h"
#include "shell/session.h"

namespace tonesmith {

menu1::menu1(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("menu1"));
    // The widget is never shown; it only parents the menus, which Qt deletes along with it.
    hide();

    sndx_ = new QMenu(QStringLiteral("sndx"), this);
    sndx_->setObjectName(QStringLiteral("sndx"));
    auto* paste = new QMenu(QStringLiteral("&Paste From..."), sndx_);
    paste->setObjectName(QStringLiteral("mnuPasteFrom"));
    // The four paste sources start disabled, and nothing here enables them.
    for (int k = 1; k <= 4; ++k)
        paste->addAction(QStringLiteral("Sound &%1").arg(k))->setEnabled(false);
    pasteFrom_ = sndx_->addMenu(paste);
    pasteFrom_->setObjectName(QStringLiteral("mnuPasteFromItem"));
    // Section pastes arrive with their own issue; until then the item shows the section and waits.
    pasteFrom_->setEnabled(false);
    sndxModulation_ = sndx_->addAction(QStringLiteral("&Modulation"));
    sndxModulation_->setObjectName(QStringLiteral("mnuSndxModulation"));
    showPiano_ = sndx_->addAction(QStringLiteral("S&how Piano"));
    showPiano_->setObjectName(QStringLiteral("mnuShowPiano"));
    showPiano_->setEnabled(false);
    connect(showPiano_, &QAction::triggered, this, [this] {
        // An empty callback is skipped, and adjustSectionMenu greys the item out in that case.
        if (session_.SubEditors.piano) session_.SubEditors.piano();
    });
    QAction* joystick = sndx_->addAction(QStringLiteral("&Joystick"));
    joystick->setObjectName(QStringLiteral("mnuJoystick"));
    joystick->setEnabled(false);
    connect(sndxModulation_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    connect(sndx_, &QMenu::aboutToShow, this, &menu1::adjustSectionMenu);

    sound_ = new QMenu(QStringLiteral("Sound"), this);
    sound_->setObjectName(QStringLiteral("Sound"));
    for (int k = 0; k < 4; ++k) {
        soundItems_[k] = sound_->addAction(QStringLiteral("Sound &%1").arg(k + 1));
        soundItems_[k]->setObjectName(QStringLiteral("mnuSound_%1").arg(k + 1));
        connect(soundItems_[k], &QAction::triggered, this, [this, k] {
            // CurrentSound is set before the signal so that receivers reading it see the new
            // sound.
            session_.CurrentSound = k;
            emit session_.subEditorSoundSwitched(session_.ActiveSubEditor);
        });
    }
    soundModulation_ = sound_->addAction(QStringLiteral("&Modulation"));
    soundModulation_->setObjectName(QStringLiteral("mnuSoundModulation"));
    connect(soundModulation_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    connect(sound_, &QMenu::aboutToShow, this, &menu1::adjustSoundMenu);
}

void menu1::adjustSectionMenu()
{
    sndxModulation_->setEnabled(bool(session_.SubEditors.modulation));
    showPiano_->setEnabled(bool(session_.SubEditors.piano));
}

void menu1::adjustSoundMenu()
{
    for (int k = 0; k < 4; ++k)
        soundItems_[k]->setEnabled(
            session_.Program.SoundParams[static_cast<std::size_t>(k)][sound_controls::kTypeField] != 1);
    soundModulation_->setEnabled(
        bool(session_.SubEditors.modulation) && session_.ActiveSubEditor != sub_editor::Modulation);
}

void menu1::popupSection(int section, const QPoint& globalPos)
{
    const sound_controls::Section s = sound_controls::SectionFor(section);
    // For a section that SectionFor does not know, it returns a negative number, and no menu
    // opens.
    if (s.number < 0) return;
    pasteFrom_->setText(QString::fromLatin1(s.pasteCaption));
    pasteFrom_->setData(s.number); // the tag: which section a paste copies
    sndx_->popup(globalPos);
}

void menu1::popupSound(const QPoint& globalPos)
{
    sound_->popup(globalPos);
}

} // namespace tonesmith
