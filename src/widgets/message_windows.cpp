/*
 * Builds the small shared dialogs and wires their buttons to store answers in the Session before
 * closing. All labels come from one builder that makes the text plain, centred, wrapped and
 * selectable, with CR LF turned into LF. All buttons come from one that turns auto-default off, so
 * taking focus never makes a button the Enter button. Each window beeps when shown. OkCancelWindow
 * writes MessageAnswer, QuestionWindow writes ReceiveMode and ModelChoiceWindow writes
 * Settings.ModelChoice.
 */
#include "widgets/message_windows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/session.h"
#include "widgets/twips.h"

namespace tonesmith {
namespace {

const QString kTitle = QStringLiteral("ToneSmith");

// Message texts break lines with CR LF; a label wants LF alone.
QString shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QLabel* centredLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(shown(text), parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMinimumWidth(280);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

MessageWindow::MessageWindow(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Mesx"));
    setWindowTitle(kTitle);
    Label1 = centredLabel(QStringLiteral("Label1"), text, this);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("OK"), this);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Command1, 0, Qt::AlignHCenter);
}

void MessageWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The beep follows the base showEvent, so it sounds each time the window is shown.
    QApplication::beep();
}

void ShowMessage(const QString& text, QWidget* parent)
{
    MessageWindow box(text, parent);
    box.exec();
}

OkCancelWindow::OkCancelWindow(Session& session, const QString& text, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("MsOK"));
    setWindowTitle(kTitle);
    Label1 = centredLabel(QStringLiteral("Label1"), text, this);
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { answer(1); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { answer(0); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(row);
}

void OkCancelWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QApplication::beep();
}

void OkCancelWindow::answer(int value)
{
    // The answer is stored before answered is emitted, so receivers can read MessageAnswer.
    // done(value) then makes exec return 1 for OK and 0 for Cancel, the Accepted and Rejected
    // codes.
    session_.MessageAnswer = value;
    emit answered(value);
    done(value);
}

OkCancelWindow* A_MESSBOX(Session& session, const QString& text, bool modal, QWidget* parent)
{
    // The answer is reset first, so a close by the frame or Escape, which never calls answer,
    // leaves 0.
    session.MessageAnswer = 0;
    if (modal) {
        OkCancelWindow box(session, text, parent);
        box.exec();
        // The modal window lives on the stack and is gone on return, hence no pointer.
        return nullptr;
    }
    auto* box = new OkCancelWindow(session, text, parent);
    // The window is deleted on close, so callers must not keep the returned pointer past that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

QuestionWindow::QuestionWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("msbo"));
    setWindowTitle(kTitle);
    Label1 = centredLabel(QStringLiteral("Label1"), QString(), this);
    Command1[0] = button(QStringLiteral("Command1_0"), QStringLiteral("Cancel"), this);
    Command1[1] = button(QStringLiteral("Command1_1"), QStringLiteral("OK"), this);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("OK"), this);
    for (int i = 0; i < 2; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] {
            // Index 0 is Cancel and 1 is OK, so ReceiveMode and exec's result both get 0 or 1.
            session_.ReceiveMode = i;
            done(i);
        });
    }
    connect(Command2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    auto* row = new QHBoxLayout;
    row->addWidget(Command1[0]);
    row->addStretch();
    row->addWidget(Command2);
    row->addStretch();
    row->addWidget(Command1[1]);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(row);
    setButtons(true, true, false);
}

void QuestionWindow::setText(const QString& text) { Label1->setText(shown(text)); }

void QuestionWindow::setButtons(bool cancel, bool ok, bool single)
{
    Command1[0]->setVisible(cancel);
    Command1[1]->setVisible(ok);
    Command2->setVisible(single);
}

int QuestionWindow::ask()
{
    setModal(true);
    exec();
    // ReceiveMode is not reset before exec, so a close by the frame or by the single OK returns
    // whatever an earlier answer left there.
    return session_.ReceiveMode;
}

void QuestionWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QApplication::beep();
}

ModelChoiceWindow::ModelChoiceWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("QmodCh"));
    setWindowTitle(QStringLiteral("Select Model:"));
    auto* caption = new QLabel(QStringLiteral("Select Model:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    setMinimumWidth(twips::toPx(3600));
    auto* v = new QVBoxLayout(this);
    v->addWidget(caption);
    const QString names[3] = {QStringLiteral(" Orvolux"), QStringLiteral(" Orvalto"), QStringLiteral(" Orvundo")};
    for (int i = 0; i < 3; ++i) {
        // The object names and the stored choice run from 2 to 4, while the array runs from 0 to
        // 2; only index 2 starts enabled.
        const int index = i + 2;
        Command1[i] = button(QStringLiteral("Command1_%1").arg(index), names[i], this);
        Command1[i]->setEnabled(index == 2);
        connect(Command1[i], &QPushButton::clicked, this, [this, index] { choose(index); });
        v->addWidget(Command1[i]);
    }
}

void ModelChoiceWindow::choose(int index)
{
    // The choice is stored as decimal text, for example "3" for the second button.
    session_.Settings.ModelChoice = std::to_string(index);
    accept();
}

// Escape and the frame go through reject, which here picks 2 and accepts instead of rejecting.
void ModelChoiceWindow::reject() { choose(2); }

}  // namespace tonesmith
