/*
 * Builds the four sound windows on first use and decides what opening a sound does. A sound whose
 * type field is 1 goes to the drum master hook; any other sound closes the sub-editors and raises
 * its own window. The constructor also creates the sound menus and installs the session's
 * sound-menu hook when no hook is set yet.
 */
#include "program_editor/sound_windows.h"

#include "program_editor/sound_controls.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sound_window.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"

namespace tonesmith {

SoundWindows::SoundWindows(Session& session, Senders& senders, QWidget* windowParent, QObject* parent)
    : QObject(parent), session_(session), senders_(senders), windowParent_(windowParent)
{
    menus_ = new SoundMenus(session_, windowParent);
    if (!session_.SubEditors.soundMenu) {
        // The hook keeps only a guarded pointer, so once the menus are deleted, calling the hook
        // does nothing.
        QPointer<SoundMenus> menus = menus_;
        session_.SubEditors.soundMenu = [menus](const QPoint& p) {
            if (menus) menus->popupSound(p);
        };
    }
}

SoundWindows::~SoundWindows()
{
    closeAll();
    // When there is a window parent, the menus belong to it and are deleted with it.
    if (!windowParent_ && menus_) delete menus_;
}

SoundWindow* SoundWindows::ensure(int sound)
{
    // This is a reference to the slot, so the new window is stored in it. The slot clears itself
    // when its window is destroyed, so the next call builds a fresh window.
    QPointer<SoundWindow>& w = windows_[static_cast<std::size_t>(sound)];
    if (!w) {
        w = new SoundWindow(session_, senders_, menus_, sound, windowParent_);
        if (programName_) w->setProgramNameSource(programName_);
        connect(w, &SoundWindow::becameActive, this, [this](SoundWindow* window) { active_ = window; });
    }
    return w;
}

void SoundWindows::open(int sound)
{
    // CurrentSound is set only for sounds 0..3, and it is set even when the sound then goes to the
    // drum master.
    if (sound < 0 || sound >= 4) return;
    session_.CurrentSound = sound;
    if (session_.Program.SoundParams[static_cast<std::size_t>(sound)][sound_controls::kTypeField] == 1) {
        if (session_.SubEditors.drumMaster) session_.SubEditors.drumMaster(sound);
        return;
    }
    emit session_.closeSoundSubEditors();
    SoundWindow* w = ensure(sound);
    BringToFront(w);
}

void SoundWindows::soundTypeSwitched(int sound, bool drumSound)
{
    if (drumSound) {
        // Switching to a drum sound only hides an existing window. Switching back closes the
        // sub-editors and opens nothing.
        if (SoundWindow* w = window(sound)) w->hide();
        return;
    }
    emit session_.closeSoundSubEditors();
}

void SoundWindows::closeAll()
{
    for (auto& w : windows_)
        if (w) delete w.data();
}

} // namespace tonesmith
