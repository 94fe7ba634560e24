// The sticker window of both programs: a small frameless window above the others with a caption, a date line and a text.
#include "sticker/StickerWindow.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "sticker/StickerColor.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QGuiApplication>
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

// Only the WindowText role is set in the label's own palette, so the link keeps its navy text when
// applyColors later gives the window a new palette, while its other roles follow the window.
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

// Records only whether a left press began on the label. Accepting the press keeps it from reaching
// the sticker window, so pressing a link never starts moving the sticker.
void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and then a left release inside the label, so dragging off the
    // label before releasing cancels it. The flag is cleared before the signal is emitted, so a
    // stray release without a new press emits nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void StickerMemo::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, placing the text cursor. Only then does a left press
    // go out to the window, with a position in the viewport's coordinates.
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit pressed(event);
}

} // namespace sticker

namespace {

// The longest single wait of the snooze timer, shared by every sticker window; setCheckInterval
// keeps it at 1 or more.
int s_checkIntervalMs = 10000;
// The text with every kind of line break made one.
QString plainLines(const QString& text)
{
    QString t = text;
    // CR LF must be replaced before a lone CR. In the other order "a\r\nb" would become "a\n\nb",
    // two breaks instead of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

TStickerWindow::TStickerWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_colorNumber(sticker::clInfoBk)
{
    // Closing destroys the window; main ties the window's destruction to the end of the program.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    // A small font, so that the bottom line fits the narrow window.
    QFont small = font();
    // The font is only ever shrunk; a font of 8 points or less is kept.
    if (small.pointSizeF() > 8)
        small.setPointSizeF(8);
    setFont(small);

    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("DateLabel"));
    m_dateLabel->setGeometry(6, 4, 200, 16);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_closeButton->setText(QStringLiteral("X"));
    m_closeButton->setAutoRaise(true);
    QFont bold = m_closeButton->font();
    bold.setBold(true);
    m_closeButton->setFont(bold);
    // The close button's right edge sits 3 pixels inside the window: 248 - 16 - 3 = 229.
    m_closeButton->setGeometry(kWidth - 16 - 3, 3, 16, 16);
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("lblCaption"));
    m_captionLabel->setFont(bold);
    m_captionLabel->setGeometry(6, 21, 196, 16);

    m_saveLink = new sticker::LinkLabel(QStringLiteral("Save"), this);
    m_saveLink->setObjectName(QStringLiteral("Label4"));
    m_saveLink->setGeometry(kWidth - 40, 21, 34, 16);
    m_saveLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_textEdit = new sticker::StickerMemo(this);
    m_textEdit->setObjectName(QStringLiteral("Memo1"));
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text area runs from x 5 to 243, leaving 5 pixels on each side of the 248-pixel window.
    m_textEdit->setGeometry(5, 40, 238, 161);

    // The bottom line: "Remind me in" [minutes] "min" on the left, "Transparent" on the right.
    m_remindLink = new sticker::LinkLabel(QStringLiteral("Remind me in"), this);
    m_remindLink->setObjectName(QStringLiteral("Label1"));
    m_minutesSpin = new QSpinBox(this);
    m_minutesSpin->setObjectName(QStringLiteral("seMin"));
    m_minutesSpin->setRange(1, kMaxMinutes);
    m_minutesSpin->setValue(5);
    m_minutesLabel = new QLabel(QStringLiteral("min"), this);
    m_minutesLabel->setObjectName(QStringLiteral("Label2"));
    m_fadeLink = new sticker::LinkLabel(QStringLiteral("Transparent"), this);
    m_fadeLink->setObjectName(QStringLiteral("Label3"));
    m_fadeLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm(m_remindLink->font());
    const int line = 207;
    int x = 6;
    m_remindLink->setGeometry(x, line, fm.horizontalAdvance(m_remindLink->text()) + 2, 18);
    x += m_remindLink->width() + 3;
    // The spin box starts 2 pixels higher and is 22 pixels tall, so it spans 205..227 and is
    // centred on the 18-pixel labels at 207..225.
    m_minutesSpin->setGeometry(x, line - 2, 54, 22);
    x += m_minutesSpin->width() + 3;
    m_minutesLabel->setGeometry(x, line, fm.horizontalAdvance(m_minutesLabel->text()) + 2, 18);
    // The link is sized for the longer of its two texts, so toggling transparency never clips it.
    // It ends 6 pixels from the right edge.
    const int fadeWidth = std::max(fm.horizontalAdvance(QStringLiteral("Make Visible")),
                                   fm.horizontalAdvance(QStringLiteral("Transparent"))) + 2;
    m_fadeLink->setGeometry(kWidth - 6 - fadeWidth, line, fadeWidth, 18);

    m_returnTimer = new QTimer(this);
    m_returnTimer->setObjectName(QStringLiteral("Timer"));
    // Single shot: armTimer starts it again for each step of a snooze.
    m_returnTimer->setSingleShot(true);

    connect(m_closeButton, &QToolButton::clicked, this, core::guarded([this] { closeSticker(); }));
    connect(m_remindLink, &sticker::LinkLabel::clicked, this, core::guarded([this] { remindLater(); }));
    connect(m_fadeLink, &sticker::LinkLabel::clicked, this, core::guarded([this] { toggleTransparency(); }));
    connect(m_saveLink, &sticker::LinkLabel::clicked, this, core::guarded([this] { saveTextToFile(); }));
    connect(m_returnTimer, &QTimer::timeout, this, core::guarded([this] { checkSnoozeEnd(); }));
    connect(m_textEdit, &sticker::StickerMemo::pressed, this,
            [this](QMouseEvent* e) { startMove(m_textEdit->viewport()->mapTo(this, e->position().toPoint())); });

    // Starts fully opaque, which matches m_alpha starting at kOpaque.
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
    // The application palette is read on each call, so a system colour number follows the current
    // desktop colours.
    return sticker::colorFromNumber(m_colorNumber, QApplication::palette());
}

void TStickerWindow::applyColors()
{
    // Text roles get black or white by the background's brightness. For a plain colour with red
    // and green at 255 and blue at 0, luma = (299*255 + 587*255) / 1000 = 225, which is 128 or
    // more, so the text is black.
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
    m_captionLabel->setText(caption);
}

void TStickerWindow::setText(const QString& text)
{
    m_textEdit->setPlainText(plainLines(text));
}

void TStickerWindow::setDate(const QDateTime& moment)
{
    m_dateLabel->setText(core::dateTimeToText(moment));
}

void TStickerWindow::setSnoozeVisible(bool visible)
{
    m_remindLink->setVisible(visible);
    m_minutesSpin->setVisible(visible);
    m_minutesLabel->setVisible(visible);
}

void TStickerWindow::setSaveVisible(bool visible)
{
    m_saveLink->setVisible(visible);
}

void TStickerWindow::setHintsShown(bool shown)
{
    m_closeButton->setToolTip(shown ? QStringLiteral("Close") : QString());
    m_remindLink->setToolTip(shown ? QStringLiteral("Click to remind in") : QString());
    m_fadeLink->setToolTip(shown ? QStringLiteral("Click to make transparent or solid") : QString());
    m_saveLink->setToolTip(shown ? QStringLiteral("Click to save note text") : QString());
}

void TStickerWindow::placeAt(int rightEdge, int rightGap, int top)
{
    // Example: a right edge of 1920 and a gap of 18 give x = 1920 - 248 - 18 = 1654.
    move(rightEdge - width() - rightGap, top);
}

void TStickerWindow::setCheckInterval(int ms)
{
    // Zero or a negative number becomes 1 ms. The setting is static, so it applies to every
    // sticker window at once.
    s_checkIntervalMs = std::max(1, ms);
}

void TStickerWindow::hideFor(int minutes)
{
    // Kept within the spin box's range: 0 becomes 1 minute and 30000 becomes 20000.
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
    // Each wait is the smaller of the time left and the interval, and 0 once the moment has
    // passed. With 25 s left and 10000 ms the waits are 10 s, 10 s and then 5 s. The clamp also
    // keeps the value small enough for int.
    m_returnTimer->start(int(std::clamp<qint64>(left, 0, s_checkIntervalMs)));
}

void TStickerWindow::checkSnoozeEnd()
{
    // An invalid moment means no snooze is pending, so the timer simply stops.
    if (!m_snoozeUntil.isValid()) {
        m_returnTimer->stop();
        return;
    }
    if (core::Clock::now() < m_snoozeUntil) {
        armTimer();
        return;
    }
    // The moment is cleared before show, so isSnoozed is already false once the window is visible
    // again.
    m_snoozeUntil = QDateTime();
    m_returnTimer->stop();
    show();
}

void TStickerWindow::closeSticker()
{
    close();
}

void TStickerWindow::remindLater()
{
    hideFor(snoozeMinutes());
}

int TStickerWindow::snoozeMinutes() const
{
    return m_minutesSpin->value();
}

void TStickerWindow::toggleTransparency()
{
    // Alternates between 255 and 180, which is an opacity of about 0.71. The link then names the
    // next action.
    if (m_alpha == kOpaque) {
        m_alpha = kFaded;
        m_fadeLink->setText(QStringLiteral("Make Visible"));
    } else {
        m_alpha = kOpaque;
        m_fadeLink->setText(QStringLiteral("Transparent"));
    }
    setWindowOpacity(m_alpha / 255.0);
}

core::Result<> TStickerWindow::saveText(const QString& path) const
{
    QString text = m_textEdit->toPlainText();
    // A final line break is added unless the text is empty; empty text writes an empty file. The
    // text is written as UTF-8.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return core::writeFileAtomic(path, text.toUtf8());
}

void TStickerWindow::saveTextToFile()
{
    const QString folder = saveFolder();
    const QString file = widgets::Prompts::saveFileName(this, QStringLiteral("Save As"), folder,
                                                        QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    // An empty file name writes nothing.
    if (file.isEmpty())
        return;
    const core::Result<> saved = saveText(file);
    // On failure a warning shows the file name and the error's message; nothing is retried.
    if (!saved)
        widgets::Prompts::warning(this, QStringLiteral("Save"),
                                  QStringLiteral("Can't save %1: %2").arg(file, saved.error().message));
}

void TStickerWindow::paintEvent(QPaintEvent* event)
{
    // The base class paints first, including the auto-filled background, and then the frame is
    // drawn on top. Shrinking the rectangle by one keeps the 1-pixel outline inside the widget:
    // (0,0)-(247,230).
    QWidget::paintEvent(event);
    // The thin frame round the edges.
    QPainter p(this);
    p.setPen(backgroundColor().darker(160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TStickerWindow::showEvent(QShowEvent* event)
{
    // Runs on every show, including when a snooze ends, before the base class handles the event.
    keepOffTaskBar();
    QWidget::showEvent(event);
}

void TStickerWindow::keepOffTaskBar()
{
    // Asks the window manager, before the window is mapped, to leave it out of task bars
    // and pagers; the window manager drops the state each time the window is hidden.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // No X11 connection, for example on another platform, leaves the window as it is.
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
    // Skipping the pager is optional; the state and the skip-taskbar atom are both required.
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
    // Sends the request to the server without waiting for an answer.
    xcb_flush(c);
}

void TStickerWindow::startMove(const QPoint& grip)
{
    // The window follows the mouse itself until the button is released: this works the same
    // under every window manager, and without one.
    // The press's place inside the window, not pos(): pos() may still wait for the window
    // manager's word on where the window went.
    m_manualMove = true;
    // The window's position becomes the mouse's global position minus this offset. A grip at
    // (40,10) with the mouse at (1000,300) puts the window at (960,290).
    m_moveOffset = grip;
    // The grab keeps move and release events coming even when a fast drag leaves the window.
    grabMouse();
}

void TStickerWindow::mousePressEvent(QMouseEvent* event)
{
    // This is reached only by presses that no child accepts, such as on the caption or the date
    // line.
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
        // The release ends the move and the grab, and the base class still receives the event.
        m_manualMove = false;
        releaseMouse();
    }
    QWidget::mouseReleaseEvent(event);
}
