/*
 * Builds the three pop-up menus of the sound editor and keeps their items in step with the
 * session. The constructor creates every action once and wires it to a session sound command or a
 * sub-editor callback. Each menu's aboutToShow runs an adjust method that re-reads the send path,
 * compare state, clipboard and sound types just before the menu appears. popupSection stores the
 * section number in the "Paste From" item's data, and the four paste items read it when triggered,
 * so a paste always copies the section whose menu was last opened. popupMain sets CurrentSound
 * first, so copy, paste and initialise act on that sound.
 */
#include "program_editor/sound_menus.h"

#include <QMenu>

#include "file_formats/sound_record.h"
#include "midi/compare_mode.h"
#include "program_editor/sound_commands.h"
#include "program_editor/sound_controls.h"
#include "session/session.h"

namespace tonesmith {

SoundMenus::SoundMenus(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    // The holder is never shown; it only owns the menus as Qt children, so they are destroyed with
    // it.
    setObjectName(QStringLiteral("menu1"));
    hide();

    sndx_ = new QMenu(QStringLiteral("sndx"), this);
    sndx_->setObjectName(QStringLiteral("sndx"));
    pasteMenu_ = new QMenu(QStringLiteral("&Paste From..."), sndx_);
    pasteMenu_->setObjectName(QStringLiteral("mnuPasteFrom"));
    for (int k = 0; k < 4; ++k) {
        pasteItems_[k] = pasteMenu_->addAction(QStringLiteral("Sound &%1").arg(k + 1));
        pasteItems_[k]->setObjectName(QStringLiteral("mnuPasteFrom_%1").arg(k + 1));
        // The section is read from pasteFrom_'s data when the item fires, not when it is built, so
        // the same four items serve every section; pasteFrom_ is assigned below, before any
        // trigger can run.
        connect(pasteItems_[k], &QAction::triggered, this, [this, k] {
            if (session_.Send) PasteSection(session_, *session_.Send, pasteFrom_->data().toInt(), k);
        });
    }
    pasteFrom_ = sndx_->addMenu(pasteMenu_);
    pasteFrom_->setObjectName(QStringLiteral("mnuPasteFromItem"));
    sndxModulation_ = sndx_->addAction(QStringLiteral("&Modulation"));
    sndxModulation_->setObjectName(QStringLiteral("mnuSndxModulation"));
    showPiano_ = sndx_->addAction(QStringLiteral("S&how Piano"));
    showPiano_->setObjectName(QStringLiteral("mnuShowPiano"));
    // Stays disabled until adjustSectionMenu finds a piano callback registered in the session.
    showPiano_->setEnabled(false);
    connect(showPiano_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.piano) session_.SubEditors.piano();
    });
    joystick_ = sndx_->addAction(QStringLiteral("&Joystick"));
    joystick_->setObjectName(QStringLiteral("mnuJoystick"));
    joystick_->setEnabled(false);
    connect(joystick_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.joystick) session_.SubEditors.joystick();
    });
    connect(sndxModulation_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    // Re-checks enablement every time the section menu is about to open.
    connect(sndx_, &QMenu::aboutToShow, this, &SoundMenus::adjustSectionMenu);

    sound_ = new QMenu(QStringLiteral("Sound"), this);
    sound_->setObjectName(QStringLiteral("Sound"));
    for (int k = 0; k < 4; ++k) {
        soundItems_[k] = sound_->addAction(QStringLiteral("Sound &%1").arg(k + 1));
        soundItems_[k]->setObjectName(QStringLiteral("mnuSound_%1").arg(k + 1));
        // Only CurrentSound changes and the active sub-editor is told; nothing is sent from here.
        connect(soundItems_[k], &QAction::triggered, this, [this, k] {
            session_.CurrentSound = k;
            emit session_.subEditorSoundSwitched(session_.ActiveSubEditor);
        });
    }
    soundModulation_ = sound_->addAction(QStringLiteral("&Modulation"));
    soundModulation_->setObjectName(QStringLiteral("mnuSoundModulation"));
    connect(soundModulation_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    connect(sound_, &QMenu::aboutToShow, this, &SoundMenus::adjustSoundMenu);

    main_ = new QMenu(QStringLiteral("Main"), this);
    main_->setObjectName(QStringLiteral("Main"));
    copySound_ = main_->addAction(QStringLiteral("&Copy Sound"));
    copySound_->setObjectName(QStringLiteral("mnuCopySound"));
    // Copying needs no send path, so it has no guard and adjustMainMenu never disables it.
    connect(copySound_, &QAction::triggered, this, [this] { CopySound(session_, session_.CurrentSound); });
    pasteSound_ = main_->addAction(QStringLiteral("&Paste Sound"));
    pasteSound_->setObjectName(QStringLiteral("mnuPasteSound"));
    connect(pasteSound_, &QAction::triggered, this, [this] {
        if (session_.Send) PasteSound(session_, *session_.Send, session_.CurrentSound);
    });
    initialize_ = main_->addAction(QStringLiteral("&Initilize"));
    initialize_->setObjectName(QStringLiteral("mnuInitilize"));
    connect(initialize_, &QAction::triggered, this, [this] {
        if (session_.Send) InitializeSound(session_, *session_.Send, session_.CurrentSound);
    });
    // The sound library, once the main window registered it.
    soundLibrary_ = main_->addAction(QStringLiteral("&Open Sound Library"));
    soundLibrary_->setObjectName(QStringLiteral("mnuOpenSoundLibrary"));
    soundLibrary_->setEnabled(false);
    connect(soundLibrary_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.soundLibrary) session_.SubEditors.soundLibrary();
    });
    mainModulation_ = main_->addAction(QStringLiteral("&Modulation"));
    mainModulation_->setObjectName(QStringLiteral("mnuMainModulation"));
    connect(mainModulation_, &QAction::triggered, this, [this] {
        if (session_.SubEditors.modulation) session_.SubEditors.modulation();
    });
    connect(main_, &QMenu::aboutToShow, this, &SoundMenus::adjustMainMenu);
}

void SoundMenus::adjustMainMenu()
{
    // Compare locks the program: nothing may be pasted or initialised meanwhile.
    const bool sending = session_.Send != nullptr && !(session_.Compare && session_.Compare->isOn());
    // A paste is offered only when the front clipboard entry has exactly kSoundClipboardLength
    // characters; an empty clipboard or an entry of another length keeps the plain caption and
    // disables the item.
    const bool held
        = !session_.SoundClipboard.empty() && session_.SoundClipboard.front().size() == kSoundClipboardLength;
    // The caption is built from the first kSoundLabelLength characters of the held entry.
    pasteSound_->setText(held
            ? QString::fromStdString(PasteSoundCaption(session_.SoundClipboard.front().substr(0, kSoundLabelLength)))
            : QStringLiteral("&Paste Sound"));
    pasteSound_->setEnabled(held && sending);
    // Shown 1-based: CurrentSound 2 gives "Initialize Sound 3".
    initialize_->setText(QStringLiteral("Initialize Sound %1").arg(session_.CurrentSound + 1));
    initialize_->setEnabled(sending);
    mainModulation_->setEnabled(bool(session_.SubEditors.modulation));
    soundLibrary_->setEnabled(bool(session_.SubEditors.soundLibrary));
}

void SoundMenus::popupMain(int sound, const QPoint& globalPos)
{
    // An index outside 0..3 returns without touching CurrentSound or opening anything.
    if (sound < 0 || sound > 3) return;
    session_.CurrentSound = sound;
    main_->popup(globalPos);
}

void SoundMenus::adjustSectionMenu()
{
    sndxModulation_->setEnabled(bool(session_.SubEditors.modulation));
    // A drum sound has no sections to give.
    for (int k = 0; k < 4; ++k)
        pasteItems_[k]->setEnabled(session_.Send && !(session_.Compare && session_.Compare->isOn())
            && session_.Program.SoundParams[static_cast<std::size_t>(k)][sound_controls::kTypeField] != 1);
    showPiano_->setEnabled(bool(session_.SubEditors.piano));
    joystick_->setEnabled(bool(session_.SubEditors.joystick));
}

void SoundMenus::adjustSoundMenu()
{
    // A sound whose type field is 1 cannot be switched to from this menu.
    for (int k = 0; k < 4; ++k)
        soundItems_[k]->setEnabled(
            session_.Program.SoundParams[static_cast<std::size_t>(k)][sound_controls::kTypeField] != 1);
    // Disabled while the modulation editor is itself the active sub-editor, as well as when no
    // modulation callback is registered.
    soundModulation_->setEnabled(
        bool(session_.SubEditors.modulation) && session_.ActiveSubEditor != sub_editor::Modulation);
}

void SoundMenus::popupSection(int section, const QPoint& globalPos)
{
    const sound_controls::Section s = sound_controls::SectionFor(section);
    // A negative number means SectionFor has no such section, and no menu opens.
    if (s.number < 0) return;
    pasteFrom_->setText(QString::fromLatin1(s.pasteCaption));
    pasteFrom_->setData(s.number); // the tag: which section a paste copies
    sndx_->popup(globalPos);
}

void SoundMenus::popupSound(const QPoint& globalPos)
{
    sound_->popup(globalPos);
}

} // namespace tonesmith
