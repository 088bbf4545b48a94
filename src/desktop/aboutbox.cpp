/*
 * Builds a dialog that is one rich-text label above a Close button, and keeps at most one open
 * through showAbout(). The constructor puts the whole text together once, so a register location
 * set later does not show in a box already open. A clicked link comes back as an address, of which
 * only the fragment goes on to the help window. The box must be sized after the constructor has
 * made its layout, and showAbout() does so before the first show.
 */
#include "aboutbox.h"

#include "desktop.h"
#include "forms/screenfit.h"
#include "helpwindow.h"
#include "rtl/dialogs.h"
#include "texts.h"
#include "version.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace desktop {

namespace {
constexpr int kMinimumWidth = 420;

// The text goes in as markup: a caller escapes whatever may hold <, > or &, and readmeParagraph()
// can pass finished links through.
QString paragraph(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString link(const QString &href, const QString &text)
{
    // One arg() call fills both places in a single pass, so a percent sequence in an encoded
    // address, such as %20, is not taken for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

// The links to the README's sections, which open in the program's help window.
QString readmeParagraph()
{
    const QString printing = AboutBox::readmeLink(QStringLiteral("printing"));
    const QString register_ = AboutBox::readmeLink(QStringLiteral("the-register"));
    return paragraph(texts::aboutReadme.arg(link(printing, texts::aboutReadmePrinting),
                                            link(register_, texts::aboutReadmeRegister)));
}
} // namespace

QString AboutBox::readmeLink(const QString &section)
{
    // "the-register" gives qrc:/help/README.md#the-register; the click handler takes the fragment
    // out again.
    QUrl url(QStringLiteral("qrc:/help/README.md"));
    url.setFragment(section);
    return url.toString(QUrl::FullyEncoded);
}

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(texts::aboutTitle);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("aboutText"));
    m_text->setTextFormat(Qt::RichText);
    // The help window gets this box's parent, not the box, so it stays open when the box is closed
    // and deleted.
    connect(m_text, &QLabel::linkActivated, this,
            [this](const QString &link) { showHelp(parentWidget(), QUrl(link).fragment()); });
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_text->setWordWrap(true);
    m_text->setText(
        QStringLiteral("<h3>%1</h3>").arg(rtl::applicationTitle().toHtmlEscaped()) +
        paragraph(texts::aboutVersion.arg(QString::fromUtf8(kVersion))) +
        paragraph(texts::aboutLicence.arg(QString::fromUtf8(kLicence))) +
        paragraph(texts::aboutQt.arg(QString::fromUtf8(qVersion()))) +
        paragraph(texts::aboutRegister.arg(QDir::toNativeSeparators(registerLocation()).toHtmlEscaped())) +
        readmeParagraph());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(texts::aboutClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    setMinimumWidth(kMinimumWidth);
}

void AboutBox::fitToScreen()
{
    ensurePolished();
    const QSize room = forms::largestClient(this, forms::screenRoom(this));
    // The constructor's minimum would stop resize() from going narrower: with room for 360 pixels
    // the minimum drops from 420 to 360.
    setMinimumWidth(std::min(kMinimumWidth, room.width()));
    adjustSize();
    const int width = std::min(this->width(), room.width());
    // The label wraps, so its height depends on the width and is asked for only once the width is
    // final. Text 700 high in a room of 600 gives a window of 600 that scrolls.
    const int height = layout()->totalHeightForWidth(width);
    resize(width, std::min(height, room.height()));
    if (height > room.height())
        forms::scrollContent(this);
}

void showAbout(QWidget *parent)
{
    // Becomes null when the closed box deletes itself, so the next call builds a new one with
    // current values. While a box is open, the parent passed in is not used.
    static QPointer<AboutBox> open;
    if (!open) {
        open = new AboutBox(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->fitToScreen();
    }
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace desktop
