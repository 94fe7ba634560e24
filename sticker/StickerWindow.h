// The sticker window of both programs: a small frameless window above the others with a caption, a date line and a text.
#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdint>

class QSpinBox;
class QTimer;
class QToolButton;

namespace sticker {

// A label that looks and acts like a link: underlined, navy, a hand cursor, a click signal.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The text of the sticker; a left press also starts moving the window.
class StickerMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void pressed(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace sticker

class TStickerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 248;
    static constexpr int kHeight = 231;
    static constexpr int kOpaque = 255;
    static constexpr int kFaded = 180;
    static constexpr int kMaxMinutes = 20000;

    explicit TStickerWindow(QWidget* parent = nullptr);
    ~TStickerWindow() override;

    // The background: a stored colour number (plain or system colour).
    void setColorNumber(std::int32_t number);
    std::int32_t colorNumber() const { return m_colorNumber; }
    QColor backgroundColor() const;

    void setCaption(const QString& caption);
    void setText(const QString& text);
    // The date line: the date-time text of the moment.
    void setDate(const QDateTime& moment);

    // "Remind me in", its minutes and "min".
    void setSnoozeVisible(bool visible);
    void setSaveVisible(bool visible);
    // The tool tips of the controls.
    void setHintsShown(bool shown);

    // 255 when opaque, 180 when faded.
    int alpha() const { return m_alpha; }

    // Places the window with its right edge 'rightGap' pixels left of 'rightEdge'.
    void placeAt(int rightEdge, int rightGap, int top);

    // Hides the window and shows it again after the minutes, by the wall clock: a suspend
    // in between counts as time gone by.
    void hideFor(int minutes);
    bool isSnoozed() const { return m_snoozeUntil.isValid(); }
    const QDateTime& snoozeUntil() const { return m_snoozeUntil; }
    // How often a hidden sticker looks at the clock at most (tests shorten it).
    static void setCheckInterval(int ms);

    // Writes the text's lines to the file (one line each, an existing file replaced).
    core::Result<> saveText(const QString& path) const;

protected:
    // "Remind me in": the programs differ here.
    virtual void remindLater();
    // The minutes beside "Remind me in".
    int snoozeMinutes() const;
    // The first folder of the save dialog; empty leaves it to the dialog.
    virtual QString saveFolder() const { return QString(); }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // "X"
    void closeSticker();
    // "Transparent" / "Make Visible"
    void toggleTransparency();
    // "Save": asks for a file and writes the text to it.
    void saveTextToFile();
    // Brings a hidden sticker back when its time has come.
    void checkSnoozeEnd();
    // Starts moving the window with the mouse held at this point of the window.
    void startMove(const QPoint& grip);
    void armTimer();
    void applyColors();
    void keepOffTaskBar();

    // The controls; their object names are the names of the window's form (in quotes).
    QToolButton* m_closeButton = nullptr;        // "SpeedButton1": "X"
    sticker::StickerMemo* m_textEdit = nullptr;  // "Memo1"
    QLabel* m_dateLabel = nullptr;               // "DateLabel"
    sticker::LinkLabel* m_remindLink = nullptr;  // "Label1": "Remind me in"
    QLabel* m_minutesLabel = nullptr;            // "Label2": "min"
    QLabel* m_captionLabel = nullptr;            // "lblCaption"
    sticker::LinkLabel* m_fadeLink = nullptr;    // "Label3": "Transparent" / "Make Visible"
    QSpinBox* m_minutesSpin = nullptr;           // "seMin"
    sticker::LinkLabel* m_saveLink = nullptr;    // "Label4": "Save"
    QTimer* m_returnTimer = nullptr;             // "Timer": brings a hidden sticker back
    std::int32_t m_colorNumber;
    int m_alpha = kOpaque;
    QDateTime m_snoozeUntil;
    bool m_manualMove = false;
    QPoint m_moveOffset;
};
