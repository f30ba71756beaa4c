#pragma once
// The menu holder of the sound editor: the section menu "sndx" that the sound windows open on a
// right click, and the sound-switch menu "Sound" of the sub-editors. Switching sounds here only
// changes `CurrentSound` and tells the active sub-editor; it never sends.

#include <QWidget>

class QAction;
class QMenu;

namespace tonesmith {

class Session;

class menu1 : public QWidget {
    Q_OBJECT
public:
    explicit menu1(Session& session, QWidget* parent = nullptr);

    QMenu* sndx() const { return sndx_; }
    QMenu* Sound() const { return sound_; }
    QAction* pasteFrom() const { return pasteFrom_; }

    // The section menu for section `section` (its paste caption and tag set first).
    void popupSection(int section, const QPoint& globalPos);
    void popupSound(const QPoint& globalPos);

private:
    void adjustSoundMenu();
    void adjustSectionMenu();

    Session& session_;
    QMenu* sndx_ = nullptr;
    QMenu* sound_ = nullptr;
    QAction* pasteFrom_ = nullptr;
    QAction* sndxModulation_ = nullptr;
    QAction* showPiano_ = nullptr;
    QAction* soundModulation_ = nullptr;
    QAction* soundItems_[4] = {};
};

} // namespace tonesmith
