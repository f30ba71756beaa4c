/*
 * Builds the main window's small companion windows. The last-command dialog shows the bytes
 * returned by its source function as comma-separated hex and reads them again each time it is
 * shown or activated. The support dialog holds two links that are handed to the desktop, and it
 * closes as soon as it loses activation. The help viewer loads the built-in pages through a
 * browser subclass that writes the player's key table into any page carrying the marker comment.
 * It jumps to a named section only when the loaded page holds that anchor, and to the top
 * otherwise. Escape hides the last-command and help windows instead of destroying them.
 */
#include "main_window/small_windows.h"

#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "perform/key_player.h"

#include "widgets/bring_to_front.h"
#include "widgets/twips.h"

// Resources of a static library must be registered by name from the global namespace.
static void initMainWindowResources() { Q_INIT_RESOURCE(main_window); }

namespace tonesmith {

// Each byte becomes one or two upper-case hex digits, and commas go only between bytes, so {0xF0,
// 0x00, 0x0E} gives "F0,0,E" and an empty vector gives an empty string.
std::string CommaHex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ',';
        const std::uint8_t b = bytes[i];
        // For bytes of 16 or more the high nibble is 1 to 15, so no leading zero is ever written;
        // 0x05 gives "5" and 0x10 gives "10".
        if (b >= 16) out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The source may be empty; refill then leaves the field blank instead of calling it.
LastSysexWindow::LastSysexWindow(Source source, QWidget* parent) : QDialog(parent), source_(std::move(source))
{
    setObjectName(QStringLiteral("LastCom"));
    setWindowTitle(QStringLiteral("Edit Sysex Command"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Last Sysex Command sent to the Orvolux:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    layout->addWidget(label);
    layout->addWidget(text_);
    resize(twips::size(6000, 1200));
}

QString LastSysexWindow::commandText() const { return text_->text(); }

void LastSysexWindow::refill()
{
    // Any text typed into the field is overwritten here by the current bytes.
    text_->setText(source_ ? QString::fromStdString(CommaHex(source_())) : QString());
}

bool LastSysexWindow::event(QEvent* e)
{
    // Refilling on both Show and WindowActivate means the field shows the latest message whenever
    // the window comes back to the front, not only when it is first opened.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) refill();
    return QDialog::event(e);
}

void LastSysexWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape only hides the dialog, so the object and its source survive until the next show.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString SupportWindow::supportPage() { return QStringLiteral("https://tonesmith.example.org/support"); }
QString SupportWindow::supportMail() { return QStringLiteral("mailto:support@tonesmith.example.org"); }

SupportWindow::SupportWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("helpr"));
    setWindowTitle(QStringLiteral("How to get support and future release information..."));
    auto* layout = new QVBoxLayout(this);
    // Each label shows a single anchor. Turning external links off and handling linkActivated
    // routes the address to QDesktopServices, which opens a web page or a mailto address in the
    // matching desktop program.
    auto link = [this, layout](const QString& name, const QString& text, const QString& address) {
        auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address, text), this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        l->setOpenExternalLinks(false);
        connect(l, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
        layout->addWidget(l);
    };
    link(QStringLiteral("web"), QStringLiteral("Support and new releases on the web"), supportPage());
    link(QStringLiteral("mail"), QStringLiteral("Write to ToneSmith support"), supportMail());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(ok);
}

bool SupportWindow::event(QEvent* e)
{
    // This fires whenever another window takes the focus, including one opened by a link, so the
    // dialog never stays behind other windows.
    if (e->type() == QEvent::WindowDeactivate) close();
    return QDialog::event(e);
}

namespace {

// The pages with the player's keys written into them where the page marks their place.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Only HTML resources are changed. The page is taken as a QString, or decoded from UTF-8
    // bytes, and every occurrence of the marker is replaced by the rows. A page without the marker
    // is returned as the original variant, untouched.
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource) return loaded;
        QString page = loaded.typeId() == QMetaType::QString ? loaded.toString() : QString::fromUtf8(loaded.toByteArray());
        if (!page.contains(QLatin1String(kPlayerKeysMark))) return loaded;
        return page.replace(QLatin1String(kPlayerKeysMark), PlayerKeyRows());
    }
};

}  // namespace

// Each key line gives one row with two cells. Both cells are HTML-escaped, so a key written as "<"
// or "&" shows as text. An empty list leaves the table with no rows.
QString PlayerKeyRows()
{
    QString rows;
    for (const PlayerKeyLine& line : PlayerKeyLines())
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(line.keys.toHtmlEscaped(), line.does.toHtmlEscaped());
    return rows;
}

// Anchor names can sit on a block's own character format or on any fragment inside it, so both are
// checked. The scan runs over every block of the document and stops at the first match.
bool HasAnchor(const QTextDocument& page, const QString& anchor)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (block.charFormat().anchorNames().contains(anchor)) return true;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return true;
    }
    return false;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The pages live in this library's resources; the set-up window's F1 may come before any main window.
    initMainWindowResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("ToneSmith Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    resize(twips::size(9000, 9000));
}

void HelpWindow::showContents(const QString& source) { showSection(source, QString()); }

void HelpWindow::showSection(const QString& source, const QString& window)
{
    // Shown first, so the page is laid out when it scrolls to the section.
    BringToFront(this);
    // An empty source falls back to the built-in help.
    const QUrl page(source.isEmpty() ? QString::fromLatin1(kBuiltInHelp) : source);
    // The fragment is stripped so that the same page is not loaded again. A different page is
    // loaded here, before the anchor test, because HasAnchor reads the browser's current document.
    if (browser_->source().adjusted(QUrl::RemoveFragment) != page) browser_->setSource(page);
    // A window the pages do not describe gets the contents rather than nothing.
    QUrl at = page;
    // The section is chosen only when a window name is given and the page holds it; otherwise `at`
    // stays the bare page, which means the contents.
    if (!window.isEmpty() && HasAnchor(*browser_->document(), window)) at.setFragment(window);
    browser_->setSource(at);
    // Without a section, the scroll goes back to the top, because a page kept from an earlier call
    // may still be scrolled down.
    if (at.hasFragment()) browser_->scrollToAnchor(window);
    else browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace tonesmith
