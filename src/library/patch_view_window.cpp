/*
 * A window that shows patch lists as plain text and sends that same text to a printer, a print
 * preview, a PDF file, a patch-name text file or an instrument-definition file. Displ_PrintGrid
 * and Displ_PrintList build the texts through the core text functions and hand them to showText;
 * every output then reads the text area back. Printing, preview and PDF share one printer made on
 * first use, so its setup carries over. Dialogs and messages go through hooks that setHooks fills
 * with real dialogs, and InstallPatchView finds or makes the window under its owner and wires it
 * into the session.
 */
#include "library/patch_view_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <span>

#include "library/patch_pages.h"
#include "library/patch_texts.h"
#include "perform/player_keys.h"
#include "session/display_name.h"
#include "session/session.h"
#include "session/whole_file.h"
#include "transfer/transfer_windows.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

// Arial 8.25 as the editor always showed it; Liberation Sans has the same widths where Arial is missing.
QFont DefaultFont()
{
    const QString family = QFontDatabase::families().contains(QStringLiteral("Arial"))
        ? QStringLiteral("Arial")
        : QStringLiteral("Liberation Sans");
    QFont font(family);
    // Set in points, so printFont can read the size back.
    font.setPointSizeF(8.25);
    return font;
}

std::string Bytes(const QString& text)
{
    // The core texts are byte strings, so the text goes through Latin-1, one byte per character.
    const QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<std::size_t>(latin.size()));
}

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    // A view over the string's own bytes, valid only while that string lives unchanged.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

PatchViewWindow::PatchViewWindow(Session& session, QWidget* parent) : QMainWindow(parent, Qt::Window), session_(session)
{
    // InstallPatchView finds the window again by this object name; under another name a new window
    // would be made each time.
    setObjectName(QStringLiteral("printers"));
    setWindowTitle(QStringLiteral("Patch View"));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(DefaultFont());
    setCentralWidget(Text1);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Adds a File action with its object name, connects it to the given command and returns it so
    // it can be kept.
    auto entry = [this, file](const char* name, const char* text, auto command) {
        QAction* a = file->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, command);
        return a;
    };
    entry("mnuFont", "Fo&nt", [this] { chooseFont(); });
    entry("mnuPrintSetup", "Print Setup", [this] { printSetup(); });
    entry("mnuPrint", "&Print", [this] { print(); });
    entry("mnuPreview", "Print Pre&view...", [this] { preview(); });
    entry("mnuExportPdf", "&Export PDF...", [this] { exportPdf(); });
    file->addSeparator();
    // Kept so updateEnabling can switch it with the instrument-definition text.
    saveIniAct_ = entry("mnuSaveIni", "Save As Instr Def ini", [this] { saveInstrumentDefinition(); });
    entry("mnuCubase", "Create Cubase Patchname File", [this] { createPatchNameFile(); });
    file->addSeparator();
    // Exit only hides; InstallPatchView reuses this same window next time.
    entry("mnuExit", "E&xit", [this] { hide(); });

    // An empty set makes setHooks install every default dialog, so the commands work before any
    // caller replaces them.
    setHooks({});
    InstallPlayerKeys(this, session_);
    resize(twips::size(4800, 6000));
    updateEnabling();
}

PatchViewWindow::~PatchViewWindow() = default;

void PatchViewWindow::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    // Each hook left empty gets its dialog and each one given stays, so a caller may replace only
    // some.
    if (!hooks_.chooseFile) hooks_.chooseFile = [this](const FileDialogRequest& r) { return RunFileDialog(this, r); };
    if (!hooks_.message) hooks_.message = [this](const QString& text) { ShowMessage(text, this); };
    if (!hooks_.chooseFont)
        hooks_.chooseFont = [this](const QFont& current) -> std::optional<QFont> {
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, current, this, QStringLiteral("Font"));
            return ok ? std::optional<QFont>(font) : std::nullopt;
        };
    if (!hooks_.chooseColour)
        hooks_.chooseColour = [this](const QColor& current) -> std::optional<QColor> {
            const QColor colour = QColorDialog::getColor(current, this, QStringLiteral("Colour"));
            return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
        };
    if (!hooks_.printSetup)
        hooks_.printSetup = [this](QPrinter& p) {
            // The printer, its paper and orientation; "&Print" then prints there without asking.
            QPrintDialog dialog(&p, this);
            dialog.setWindowTitle(QStringLiteral("Print Setup"));
            // Printing to a file is left out here; PDF output has its own command.
            dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
            dialog.exec();
        };
    if (!hooks_.preview)
        hooks_.preview = [this](QPrinter& p) {
            QPrintPreviewDialog dialog(&p, this);
            dialog.setObjectName(QStringLiteral("PatchPreview"));
            // Each time the preview asks, it draws through the same paginator with the current
            // text, print font and title, so it shows the pages print() would make.
            connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
                DrawPatchPages(*target, viewText(), {printFont(), title_});
            });
            dialog.exec();
        };
}

void PatchViewWindow::showText(const std::string& text, const QString& title)
{
    // Kept for the page footers that print, preview and PDF draw later.
    title_ = title;
    setWindowTitle(QStringLiteral("Patch View - ") + title);
    Text1->setPlainText(DisplayName(text));
    updateEnabling();
    BringToFront(this);
}

void PatchViewWindow::Displ_PrintGrid(const QString& title, const std::vector<PatchRow>& rows)
{
    std::vector<std::pair<std::string, std::string>> cells;
    cells.reserve(rows.size());
    for (const PatchRow& row : rows)
        cells.emplace_back(Bytes(row.number), Bytes(row.name));
    // A grid has no instrument definition, so clearing it disables saving one.
    instrumentDefinition_.clear();
    showText(PatchGridText(Bytes(title), cells), title);
}

void PatchViewWindow::Displ_PrintList(int bank, const QString& title)
{
    // Without a supplier the list is empty, yet the definition still gets its header lines, so
    // saving stays enabled.
    const std::vector<std::string> entries = userProgramEntries ? userProgramEntries() : std::vector<std::string>();
    // Both texts come from the same entries: the view shows them whole, the definition drops their
    // numbers.
    instrumentDefinition_ = InstrumentDefinitionText(bank, Bytes(title), entries);
    showText(PatchListText(Bytes(title), entries), title);
}

QString PatchViewWindow::viewText() const
{
    return Text1->toPlainText();
}

QFont PatchViewWindow::textFont() const
{
    return Text1->font();
}

QFont PatchViewWindow::printFont() const
{
    const QFont shown = Text1->font();
    // A new font from the shown family, so only size and boldness carry over and other settings do
    // not.
    QFont font(shown.family());
    // A font sized in pixels reports a point size of -1, so 8.25 points is used then.
    font.setPointSizeF(shown.pointSizeF() > 0 ? shown.pointSizeF() : 8.25);
    font.setBold(shown.bold());
    return font;
}

void PatchViewWindow::updateEnabling()
{
    saveIniAct_->setEnabled(!instrumentDefinition_.empty());
}

QString PatchViewWindow::choose(const FileDialogRequest& request)
{
    return hooks_.chooseFile(request);
}

void PatchViewWindow::tell(const QString& text)
{
    hooks_.message(text);
}

QPrinter& PatchViewWindow::printer()
{
    // Made once at high resolution and kept, so a printer or paper chosen in Print Setup holds for
    // later prints, previews and PDF page sizes.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PatchViewWindow::chooseFont()
{
    const std::optional<QFont> font = hooks_.chooseFont(Text1->font());
    if (!font) return;
    // The font is set before the colour is asked, so cancelling the colour keeps the new font.
    Text1->setFont(*font);
    QPalette palette = Text1->palette();
    if (const std::optional<QColor> colour = hooks_.chooseColour(palette.color(QPalette::Text))) {
        palette.setColor(QPalette::Text, *colour);
        Text1->setPalette(palette);
    }
}

void PatchViewWindow::printSetup()
{
    hooks_.printSetup(printer());
}

bool PatchViewWindow::print()
{
    // Restored before any message, so the message shows with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPrinter& target = printer();
    target.setDocName(windowTitle());
    const int pages = DrawPatchPages(target, viewText(), {printFont(), title_});
    QApplication::restoreOverrideCursor();
    if (pages == 0) {
        // A printer without a name is called "The printer" in the message.
        const QString name = target.printerName().isEmpty() ? QStringLiteral("The printer") : target.printerName();
        tell(name + QStringLiteral(": the patch list could not be printed."));
        return false;
    }
    return true;
}

void PatchViewWindow::preview()
{
    hooks_.preview(printer());
}

bool PatchViewWindow::exportPdf()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export PDF");
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    request.defaultSuffix = QStringLiteral("pdf");
    request.directory = session_.StartDirectory;
    // A cancelled dialog gives an empty path, which returns false without writing.
    const QString path = choose(request);
    return !path.isEmpty() && exportPdfTo(path);
}

bool PatchViewWindow::exportPdfTo(const QString& path)
{
    // The PDF is built in memory first, so a failed drawing writes no file at all.
    QByteArray pdf;
    {
        // The block's end destroys the writer and buffer before the bytes are written out.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("ToneSmith"));
        // The shared printer's paper, so PDF pages match a print with the current setup.
        writer.setPageSize(printer().pageLayout().pageSize());
        writer.setResolution(600);
        if (DrawPatchPages(writer, viewText(), {printFont(), title_}) == 0) {
            tell(QDir::toNativeSeparators(path) + QStringLiteral(": the pages could not be drawn."));
            return false;
        }
    }
    // An empty error string means success; any other text is shown to the user.
    const std::string error = WriteWholeFileBytes(QFile::encodeName(path).toStdString(),
        std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())));
    if (!error.empty()) {
        tell(QString::fromLocal8Bit(error));
        return false;
    }
    return true;
}

bool PatchViewWindow::saveInstrumentDefinition()
{
    // Only a program list leaves a definition; after a grid there is nothing to save.
    if (instrumentDefinition_.empty()) return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Save As Instrument Definition INI");
    request.filters = {QStringLiteral("Instrument Def(*.ini)")};
    request.defaultSuffix = QStringLiteral("ini");
    request.directory = session_.StartDirectory;
    // Asks again after each refusal, until an allowed place is chosen or the dialog is cancelled.
    for (;;) {
        const QString path = choose(request);
        if (path.isEmpty()) return false;
        // Refuses a file placed directly in the editor's program folder, however the path is
        // spelled; subfolders pass.
        if (LiesInFolder(
                QFile::encodeName(path).toStdString(), QFile::encodeName(session_.ProgramFolder).toStdString())) {
            tell(QStringLiteral("You cannot save this file in the editor's folder!"));
            continue;
        }
        const std::string error
            = WriteWholeFileBytes(QFile::encodeName(path).toStdString(), AsBytes(instrumentDefinition_));
        if (!error.empty()) {
            tell(QString::fromLocal8Bit(error));
            return false;
        }
        return true;
    }
}

bool PatchViewWindow::createPatchNameFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Create Cubase Patchname File");
    request.filters = {QStringLiteral("Cubase Patchname File (*.txt)")};
    request.defaultSuffix = QStringLiteral("txt");
    // The last chosen file reopens the dialog in its folder with its name filled in; before any,
    // the session's start folder.
    if (!patchNamePath_.isEmpty()) {
        request.directory = QFileInfo(patchNamePath_).absolutePath();
        request.fileName = QFileInfo(patchNamePath_).fileName();
    } else {
        request.directory = session_.StartDirectory;
    }
    const QString path = choose(request);
    if (path.isEmpty()) return false;
    // Remembered even when the write below fails.
    patchNamePath_ = path;
    // The view's lines, as shown, with CR LF endings.
    QString text = viewText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The text area joins lines with "\n" and gives no final one, so a closing CR LF is added;
    // empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n"))) text += QStringLiteral("\r\n");
    // The temporary byte string lives until the call returns, so the view over it stays valid
    // while writing.
    const std::string error = WriteWholeFileBytes(QFile::encodeName(path).toStdString(), AsBytes(Bytes(text)));
    if (!error.empty()) {
        tell(QString::fromLocal8Bit(error));
        return false;
    }
    return true;
}

void PatchViewWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window like Exit; other keys take the main window's usual path.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

std::function<void()> InstallPatchView(
    Session& session, QWidget* owner, std::function<std::vector<std::string>()> userProgramEntries)
{
    // Once the owner is destroyed the guard is null and both openers do nothing.
    QPointer<QWidget> guard(owner);
    auto window = [&session, guard, userProgramEntries]() -> PatchViewWindow* {
        if (!guard) return nullptr;
        // Made as the owner's child on the first call and found by name on every later one.
        auto* view = guard->findChild<PatchViewWindow*>(QStringLiteral("printers"));
        if (!view) {
            view = new PatchViewWindow(session, guard);
            // The supplier is set only when the window is made.
            view->userProgramEntries = userProgramEntries;
        }
        return view;
    };
    session.Librarian.patchView = [window](const QString& title, const std::vector<PatchRow>& rows) {
        if (PatchViewWindow* view = window()) view->Displ_PrintGrid(title, rows);
    };
    return [window] {
        // This opener always shows bank 0's user program list under a fixed title.
        if (PatchViewWindow* view = window()) view->Displ_PrintList(0, QStringLiteral(" Program Bank 0"));
    };
}

} // namespace tonesmith
