// The sticker window of both programs: a small frameless window above the others with a caption, a date line and a text.
#include "sticker/StickerWindow.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "sticker/StickerColor.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sticker {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void StickerMemo::mousePressEvent(QMouseEvent* event)
{
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit pressed(event);
}

} // namespace sticker

namespace {

int s_checkIntervalMs = 10000;
TStickerWindow::SaveFileChooser s_saveFileChooser;

QString dialogSaveFile(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), folder, QStringLiteral("Text files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The text with every kind of line break made one.
QString plainLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

TStickerWindow::TStickerWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_colorNumber(sticker::clInfoBk)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    // A small font, so that the bottom line fits the narrow window.
    QFont small = font();
    if (small.pointSizeF() > 8)
        small.setPointSizeF(8);
    setFont(small);

    DateLabel = new QLabel(this);
    DateLabel->setGeometry(6, 4, 200, 16);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setAutoRaise(true);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    SpeedButton1->setGeometry(kWidth - 16 - 3, 3, 16, 16);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    lblCaption = new QLabel(this);
    lblCaption->setFont(bold);
    lblCaption->setGeometry(6, 21, 196, 16);

    Label4 = new sticker::LinkLabel(QStringLiteral("Save"), this);
    Label4->setGeometry(kWidth - 40, 21, 34, 16);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Memo1 = new sticker::StickerMemo(this);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setGeometry(5, 40, 238, 161);

    // The bottom line: "Remind me in" [minutes] "min" on the left, "Transparent" on the right.
    Label1 = new sticker::LinkLabel(QStringLiteral("Remind me in"), this);
    seMin = new QSpinBox(this);
    seMin->setRange(1, kMaxMinutes);
    seMin->setValue(5);
    Label2 = new QLabel(QStringLiteral("min"), this);
    Label3 = new sticker::LinkLabel(QStringLiteral("Transparent"), this);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm(Label1->font());
    const int line = 207;
    int x = 6;
    Label1->setGeometry(x, line, fm.horizontalAdvance(Label1->text()) + 2, 18);
    x += Label1->width() + 3;
    seMin->setGeometry(x, line - 2, 54, 22);
    x += seMin->width() + 3;
    Label2->setGeometry(x, line, fm.horizontalAdvance(Label2->text()) + 2, 18);
    const int fadeWidth = std::max(fm.horizontalAdvance(QStringLiteral("Make Visible")),
                                   fm.horizontalAdvance(QStringLiteral("Transparent"))) + 2;
    Label3->setGeometry(kWidth - 6 - fadeWidth, line, fadeWidth, 18);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);

    connect(SpeedButton1, &QToolButton::clicked, this, core::guarded([this] { SpeedButton1Click(); }));
    connect(Label1, &sticker::LinkLabel::clicked, this, core::guarded([this] { Label1Click(); }));
    connect(Label3, &sticker::LinkLabel::clicked, this, core::guarded([this] { Label3Click(); }));
    connect(Label4, &sticker::LinkLabel::clicked, this, core::guarded([this] { Label4Click(); }));
    connect(Timer, &QTimer::timeout, this, core::guarded([this] { TimerTimer(); }));
    connect(Memo1, &sticker::StickerMemo::pressed, this,
            [this](QMouseEvent* e) { startMove(Memo1->viewport()->mapTo(this, e->position().toPoint())); });

    setWindowOpacity(1.0);
    applyColors();
}

TStickerWindow::~TStickerWindow() = default;

void TStickerWindow::setColorNumber(std::int32_t number)
{
    m_colorNumber = number;
    applyColors();
}

QColor TStickerWindow::backgroundColor() const
{
    return sticker::colorFromNumber(m_colorNumber, QApplication::palette());
}

void TStickerWindow::applyColors()
{
    const QColor bg = backgroundColor();
    const QColor fg = sticker::textColorOn(bg);
    QPalette pal = palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        pal.setColor(role, bg);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, fg);
    setPalette(pal);
    update();
}

void TStickerWindow::setCaption(const QString& caption)
{
    lblCaption->setText(caption);
}

void TStickerWindow::setText(const QString& text)
{
    Memo1->setPlainText(plainLines(text));
}

void TStickerWindow::setDate(const QDateTime& moment)
{
    DateLabel->setText(core::dateTimeToText(moment));
}

void TStickerWindow::setSnoozeVisible(bool visible)
{
    Label1->setVisible(visible);
    seMin->setVisible(visible);
    Label2->setVisible(visible);
}

void TStickerWindow::setSaveVisible(bool visible)
{
    Label4->setVisible(visible);
}

void TStickerWindow::setHintsShown(bool shown)
{
    SpeedButton1->setToolTip(shown ? QStringLiteral("Close") : QString());
    Label1->setToolTip(shown ? QStringLiteral("Click to remind in") : QString());
    Label3->setToolTip(shown ? QStringLiteral("Click to make transparent or solid") : QString());
    Label4->setToolTip(shown ? QStringLiteral("Click to save note text") : QString());
}

void TStickerWindow::placeAt(int rightEdge, int rightGap, int top)
{
    move(rightEdge - width() - rightGap, top);
}

void TStickerWindow::setCheckInterval(int ms)
{
    s_checkIntervalMs = std::max(1, ms);
}

void TStickerWindow::setSaveFileChooser(SaveFileChooser chooser)
{
    s_saveFileChooser = std::move(chooser);
}

void TStickerWindow::hideFor(int minutes)
{
    minutes = std::clamp(minutes, 1, kMaxMinutes);
    m_snoozeUntil = core::Clock::now().addSecs(qint64(minutes) * 60);
    hide();
    armTimer();
}

void TStickerWindow::armTimer()
{
    // Short steps against the wall clock: a coarse timer may run late by minutes over a long
    // wait, and the time a machine spends suspended counts for nothing to a timer.
    const qint64 left = core::Clock::now().msecsTo(m_snoozeUntil);
    Timer->start(int(std::clamp<qint64>(left, 0, s_checkIntervalMs)));
}

void TStickerWindow::TimerTimer()
{
    if (!m_snoozeUntil.isValid()) {
        Timer->stop();
        return;
    }
    if (core::Clock::now() < m_snoozeUntil) {
        armTimer();
        return;
    }
    m_snoozeUntil = QDateTime();
    Timer->stop();
    show();
}

void TStickerWindow::SpeedButton1Click()
{
    close();
}

void TStickerWindow::Label1Click()
{
    hideFor(seMin->value());
}

void TStickerWindow::Label3Click()
{
    if (m_alpha == kOpaque) {
        m_alpha = kFaded;
        Label3->setText(QStringLiteral("Make Visible"));
    } else {
        m_alpha = kOpaque;
        Label3->setText(QStringLiteral("Transparent"));
    }
    setWindowOpacity(m_alpha / 255.0);
}

bool TStickerWindow::saveText(const QString& path, QString* error) const
{
    QString text = Memo1->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return core::writeFileAtomic(path, text.toUtf8(), error);
}

void TStickerWindow::Label4Click()
{
    const QString folder = saveFolder();
    const QString file = s_saveFileChooser ? s_saveFileChooser(this, folder) : dialogSaveFile(this, folder);
    if (file.isEmpty())
        return;
    QString error;
    if (!saveText(file, &error))
        QMessageBox::warning(this, QStringLiteral("Save"), QStringLiteral("Can't save %1: %2").arg(file, error));
}

void TStickerWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The thin frame round the edges.
    QPainter p(this);
    p.setPen(backgroundColor().darker(160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TStickerWindow::showEvent(QShowEvent* event)
{
    keepOffTaskBar();
    QWidget::showEvent(event);
}

void TStickerWindow::keepOffTaskBar()
{
    // Asks the window manager, before the window is mapped, to leave it out of task bars
    // and pagers; the window manager drops the state each time the window is hidden.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atom("_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    const auto window = xcb_window_t(winId());
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (r && r->format == 32 && r->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        atoms.assign(values, values + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    for (xcb_atom_t a : {skipTaskbar, skipPager})
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(c);
}

void TStickerWindow::startMove(const QPoint& grip)
{
    // The window follows the mouse itself until the button is released: this works the same
    // under every window manager, and without one.
    // The press's place inside the window, not pos(): pos() may still wait for the window
    // manager's word on where the window went.
    m_manualMove = true;
    m_moveOffset = grip;
    grabMouse();
}

void TStickerWindow::mousePressEvent(QMouseEvent* event)
{
    startMove(event->position().toPoint());
    event->accept();
}

void TStickerWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_manualMove)
        move(event->globalPosition().toPoint() - m_moveOffset);
}

void TStickerWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_manualMove) {
        m_manualMove = false;
        releaseMouse();
    }
    QWidget::mouseReleaseEvent(event);
}
