// The About box.
#include "app/About.h"

#include "app/AppIcon.h"
#include "core/CommandGuard.h"
#include "platform/os/ShellOpen.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(456, 199);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setPixmap(appIcon().pixmap(96, 96));
    Label1 = new QLabel(this);
    QFont big(QStringLiteral("Arial Black"));
    big.setPixelSize(26);
    big.setWeight(QFont::Black);
    Label1->setFont(big);
    Label4 = new QLabel(QStringLiteral("The best solution for daily notes!"), this);
    Label3 = new QLabel(this);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setTextFormat(Qt::RichText);
    Label3->hide();
    connect(Label3, &QLabel::linkActivated, this, core::guarded<const QString&>([this](const QString&) { Label3Click(); }));
    Button1 = new QPushButton(QStringLiteral("Close"), this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(Label4);
    text->addWidget(Label3);
    text->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    text->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    Label1->setText(QStringLiteral("Vardelle 1.0"));
}

void TfrmAbout::setLink(const QString& text, const QUrl& url)
{
    m_url = url;
    Label3->setText(QStringLiteral("<a href=\"%1\" style=\"color: navy; text-decoration: underline;\">%2</a>")
                        .arg(url.toString().toHtmlEscaped(), text.toHtmlEscaped()));
    Label3->setVisible(!url.isEmpty());
}

void TfrmAbout::Label3Click()
{
    if (!m_url.isEmpty())
        os::shellOpen(m_url);
}
