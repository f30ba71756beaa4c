#pragma once
// The patch view (form `printers`) ("Patch View"): a list of patch names as plain text, in a font the user
// chooses, printed, previewed or exported as PDF through one paginator, and the user program
// names saved as an instrument-definition file. The texts are built in core (patch_texts.h); every
// file goes through the one atomic writer and a failure is shown.

#include <QColor>
#include <QFont>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/library_openers.h"
#include "transfer/single_items.h"

class QAction;
class QPlainTextEdit;
class QPrinter;

namespace tonesmith {

class Session;

class PatchViewWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PatchViewWindow(Session& session, QWidget* parent = nullptr);
    ~PatchViewWindow() override;

    struct Hooks {
        FileDialogHook chooseFile;
        std::function<void(const QString&)> message;
        std::function<std::optional<QFont>(const QFont&)> chooseFont;
        std::function<std::optional<QColor>(const QColor&)> chooseColour;
        // The print set-up and the preview dialogs (tests replace them).
        std::function<void(QPrinter&)> printSetup;
        std::function<void(QPrinter&)> preview;
    };
    void setHooks(Hooks hooks);
    // The name-table entries of the user programs ("07  name"), for Displ_PrintList.
    std::function<std::vector<std::string>()> userProgramEntries;

    void Displ_PrintGrid(const QString& title, const std::vector<PatchRow>& rows);
    void Displ_PrintList(int bank, const QString& title);

    // The menu commands; false when cancelled or failed (the failure is shown).
    void chooseFont();
    void printSetup();
    bool print();
    void preview();
    bool exportPdf();
    bool exportPdfTo(const QString& path);
    bool saveInstrumentDefinition();
    bool createPatchNameFile();

    QString viewText() const;
    const std::string& instrumentDefinition() const { return instrumentDefinition_; }
    QFont textFont() const;
    QString title() const { return title_; }
    // The printer font: the text area's name, size and boldness.
    QFont printFont() const;

    void updateEnabling();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showText(const std::string& text, const QString& title);
    QString choose(const FileDialogRequest& request);
    void tell(const QString& text);
    QPrinter& printer();

    Session& session_;
    Hooks hooks_;
    QString title_;
    std::string instrumentDefinition_;
    QString patchNamePath_;
    std::unique_ptr<QPrinter> printer_;
    QPlainTextEdit* Text1 = nullptr;
    QAction* saveIniAct_ = nullptr;
};

// Registers the patch view as the session's opener (`Session::Librarian.patchView`) and returns
// the opener of the main window's "Patch View and Print"; the window is built on first use as a
// child of `owner`.
std::function<void()> InstallPatchView(
    Session& session, QWidget* owner, std::function<std::vector<std::string>()> userProgramEntries);

} // namespace tonesmith
