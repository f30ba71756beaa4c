#pragma once
// The copy-effect window (form `CopyFX`): picks one of the 128 user programs and makes its stored effects the edit
// effects. The dispatcher fetches them and pastes them back (effect copy), so the open effect editor
// shows them; "Write" stores the result through the effect write dialog.

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace tonesmith {

class PresetNames;
class Session;

class CopyEffectWindow : public QDialog {
    Q_OBJECT
public:
    CopyEffectWindow(Session& session, const PresetNames& names, QWidget* parent = nullptr);

    // "Write": the effect write dialog, modal.
    std::function<void()> openWrite;

    // Fills the list from the user-program names and clears the selection.
    void refill();
    // Choosing entry n: user effects n are fetched and pasted into the edit effects.
    void choose(int entry);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void place();

    Session& s_;
    const PresetNames& names_;
    QListWidget* Combo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSCommand2 = nullptr;
};

} // namespace tonesmith
