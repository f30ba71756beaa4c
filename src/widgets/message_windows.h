#pragma once
// The shared message windows: the one-button message MessageWindow (form `Mesx`), the OK/Cancel window
// OkCancelWindow (form `MsOK`), the
// two-button question QuestionWindow (form `msbo`) and the model dialog ModelChoiceWindow (form
// `QmodCh`). Each beeps when it activates where the
// editor's users expect a beep, and each can be found by its objectName and driven like a person would.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tonesmith {

class Session;

// One-button message: text centred, "OK" closes it.
class MessageWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageWindow(const QString& text, QWidget* parent = nullptr);
    QLabel* label() const { return Label1; }
    QPushButton* okButton() const { return Command1; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
};

// Shows MessageWindow modally; returns when it is closed.
void ShowMessage(const QString& text, QWidget* parent = nullptr);

// OK/Cancel window. "OK" stores 1 and "Cancel" 0 in Session::MessageAnswer, then it closes.
class OkCancelWindow : public QDialog {
    Q_OBJECT
public:
    OkCancelWindow(Session& session, const QString& text, QWidget* parent = nullptr);
    QLabel* label() const { return Label1; }
    QPushButton* okButton() const { return cmdOK; }
    QPushButton* cancelButton() const { return cmdCancel; }

signals:
    void answered(int answer);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void answer(int value);

    Session& session_;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// Sets MessageAnswer to 0 and shows OkCancelWindow. Modal: returns when it closed, with MessageAnswer.
// Not modal: returns the open window at once (it deletes itself when closed); the answer arrives
// in MessageAnswer and through OkCancelWindow::answered.
OkCancelWindow* A_MESSBOX(Session& session, const QString& text, bool modal, QWidget* parent = nullptr);

// Question window. The pair "Cancel" (index 0, left) and "OK" (index 1, right) store their index in
// Session::ReceiveMode and close it; the single "OK" between them (hidden unless shown) and the
// window frame only close it, leaving ReceiveMode as it was.
class QuestionWindow : public QDialog {
    Q_OBJECT
public:
    explicit QuestionWindow(Session& session, QWidget* parent = nullptr);

    void setText(const QString& text);
    // Which buttons show; by default the pair without the single "OK".
    void setButtons(bool cancel, bool ok, bool single);

    QLabel* label() const { return Label1; }
    QPushButton* pairButton(int index) const { return Command1[index]; }
    QPushButton* singleButton() const { return Command2; }

    // Shows the window modally and returns Session::ReceiveMode afterwards.
    int ask();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& session_;
    QLabel* Label1 = nullptr;
    QPushButton* Command1[2] = {nullptr, nullptr};
    QPushButton* Command2 = nullptr;
};

// The model dialog "Select Model:". A click stores the button's index (2 Orvolux, 3 Orvalto,
// 4 Orvundo) as text in Session::Settings.ModelChoice and closes it.
class ModelChoiceWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModelChoiceWindow(Session& session, QWidget* parent = nullptr);
    QPushButton* modelButton(int index) const { return index >= 2 && index <= 4 ? Command1[index - 2] : nullptr; }

protected:
    // Closing by the frame still leaves a model: the one the editor can edit.
    void reject() override;

private:
    void choose(int index);

    Session& session_;
    QPushButton* Command1[3] = {nullptr, nullptr, nullptr};
};

}  // namespace tonesmith
