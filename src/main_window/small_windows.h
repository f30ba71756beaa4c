#pragma once
// The main window's small companions: the last-command window LastSysexWindow
// (form `LastCom`), the support window SupportWindow (form `helpr`) and the help viewer.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include <cstdint>

class QLineEdit;
class QTextBrowser;
class QTextDocument;

namespace tonesmith {

// Bytes as upper-case hex without leading zeros, comma separated: "F0,0,0,E,E,10".
std::string CommaHex(const std::vector<std::uint8_t>& bytes);

// "Edit Sysex Command": shows the last SysEx message handed to the output, refreshed on every activation.
class LastSysexWindow : public QDialog {
    Q_OBJECT
public:
    using Source = std::function<std::vector<std::uint8_t>()>;
    explicit LastSysexWindow(Source source, QWidget* parent = nullptr);

    QString commandText() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refill();

    Source source_;
    QLineEdit* text_ = nullptr;
};

// "How to get support...": two links opened by the desktop; closes on its button or when it loses the focus.
class SupportWindow : public QDialog {
    Q_OBJECT
public:
    explicit SupportWindow(QWidget* parent = nullptr);

    static QString supportPage();
    static QString supportMail();

protected:
    bool event(QEvent* e) override;
};

// The editor's help pages, compiled into the program.
inline constexpr const char* kBuiltInHelp = "qrc:/help/index.html";

// Where the pages want the player's keys; the viewer writes them there from the player's table.
inline constexpr const char* kPlayerKeysMark = "<!-- player keys -->";
// The rows of the keys table, one per line of PlayerKeyLines.
QString PlayerKeyRows();
// Whether a loaded page has a section of that name.
bool HasAnchor(const QTextDocument& page, const QString& anchor);

// The editor's own help, shipped inside the program: the one viewer behind every F1.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The contents page of `source`, the built-in help when empty.
    void showContents(const QString& source = QString());
    // The section of `source` named after a window's objectName; the contents when it has none.
    void showSection(const QString& source, const QString& window);
    QTextBrowser* browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTextBrowser* browser_ = nullptr;
};

}  // namespace tonesmith
