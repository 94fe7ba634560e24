// The About box.
#include "app/About.h"

#include "app/AppIcon.h"
#include "platform/os/ShellOpen.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint leaves the title bar without its window buttons,
// so the Close button, which accepts the dialog, is the way out.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(456, 199);
    // The palette is copied, changed and set back, so only the Window colour differs from the
    // inherited one.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("Image1"));
    iconLabel->setPixmap(appIcon().pixmap(96, 96));
    auto* nameLabel = new QLabel(QStringLiteral("Vardelle 1.0"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    QFont big(QStringLiteral("Arial Black"));
    big.setPixelSize(26);
    big.setWeight(QFont::Black);
    nameLabel->setFont(big);
    auto* mottoLabel = new QLabel(QStringLiteral("The best solution for daily notes!"), this);
    mottoLabel->setObjectName(QStringLiteral("Label4"));
    m_linkLabel = new QLabel(this);
    m_linkLabel->setObjectName(QStringLiteral("Label3"));
    m_linkLabel->setCursor(Qt::PointingHandCursor);
    m_linkLabel->setTextFormat(Qt::RichText);
    // The link stays hidden until setLink gives it a non-empty address.
    m_linkLabel->hide();
    // The href the label passes is ignored: openLink opens the stored m_url, not a string parsed
    // back out of the escaped markup.
    connect(m_linkLabel, &QLabel::linkActivated, this, [this](const QString&) { openLink(); });
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(nameLabel);
    text->addWidget(mottoLabel);
    text->addWidget(m_linkLabel);
    // The stretch pushes the Close row to the bottom of the fixed-size box.
    text->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    text->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addLayout(text, 1);
}

void AboutDialog::setLink(const QString& text, const QUrl& url)
{
    m_url = url;
    // Both the address and the text are HTML-escaped, so a < or " in them shows as text and cannot
    // end the attribute or the anchor early.
    m_linkLabel->setText(QStringLiteral("<a href=\"%1\" style=\"color: navy; text-decoration: underline;\">%2</a>")
                        .arg(url.toString().toHtmlEscaped(), text.toHtmlEscaped()));
    // Visibility follows the address alone: an empty URL hides the label even when text is given.
    m_linkLabel->setVisible(!url.isEmpty());
}

void AboutDialog::openLink()
{
    // Does nothing while no address is set.
    if (!m_url.isEmpty())
        os::shellOpen(m_url);
}
