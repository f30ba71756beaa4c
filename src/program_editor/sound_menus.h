#pragma once
// The menu holder of the sound editor (form `menu1`): the section menu "sndx" that the sound windows open on a
// right click, the sound-switch menu "Sound" of the sub-editors and the program strip's sound menu
// "Main". Switching sounds here only changes `CurrentSound` and tells the active sub-editor; it
// never sends. Pastes and initialising go through the session's sound commands.

#include <QWidget>

class QAction;
class QMenu;

namespace tonesmith {

class Session;

class SoundMenus : public QWidget {
    Q_OBJECT
public:
    explicit SoundMenus(Session& session, QWidget* parent = nullptr);

    QMenu* sndx() const { return sndx_; }
    QMenu* Sound() const { return sound_; }
    QMenu* Main() const { return main_; }
    QMenu* pasteFromMenu() const { return pasteMenu_; }
    QAction* pasteFrom() const { return pasteFrom_; }

    // The section menu for section `section` (its paste caption and tag set first).
    void popupSection(int section, const QPoint& globalPos);
    void popupSound(const QPoint& globalPos);
    // The program strip's menu for sound 0..3 (already `CurrentSound`).
    void popupMain(int sound, const QPoint& globalPos);

private:
    void adjustSoundMenu();
    void adjustSectionMenu();
    void adjustMainMenu();

    Session& session_;
    QMenu* sndx_ = nullptr;
    QMenu* sound_ = nullptr;
    QAction* pasteFrom_ = nullptr;
    QAction* sndxModulation_ = nullptr;
    QAction* showPiano_ = nullptr;
    QAction* joystick_ = nullptr;
    QAction* soundModulation_ = nullptr;
    QAction* soundItems_[4] = {};
    QMenu* pasteMenu_ = nullptr;
    QAction* pasteItems_[4] = {};
    QMenu* main_ = nullptr;
    QAction* copySound_ = nullptr;
    QAction* pasteSound_ = nullptr;
    QAction* initialize_ = nullptr;
    QAction* soundLibrary_ = nullptr;
    QAction* mainModulation_ = nullptr;
};

} // namespace tonesmith
