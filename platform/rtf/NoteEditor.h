// The note editor: a QTextEdit that loads and saves RTF, exports plain text and keeps links and pictures.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>

class QPrinter;

namespace rtf {

class NoteEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit NoteEditor(QWidget* parent = nullptr);

    // RTF in memory, as note files and locked notes hold it. loadRtf replaces the content and clears the
    // undo history; bytes that are not RTF leave an empty editor and give false with the reason.
    bool loadRtf(const QByteArray& rtf, QString* error = nullptr);
    QByteArray saveRtf() const;
    // The content as plain text: lines of at most lineWidth characters, each ended by CR LF.
    QString plainText(int lineWidth) const;

    // Empties the document and its undo history.
    void clearDocument();
    // Inserts plain text at the caret (as typed: in the current character format).
    void insertTextAtCaret(const QString& text);
    void clearUndoHistory();
    // Read-only hides the caret; the actions follow through readOnlyChanged.
    void setReadOnly(bool readOnly);

    // The text styles of the note style sheet: "Normal text", "Heading", "Subheading", "Keywords",
    // "Jump 1", "Jump 2" (all Arial; the two "Jump" styles are green underlined links).
    static QStringList textStyleNames();
    static QTextCharFormat textStyle(int index);
    // The hyperlink and the plain variant of a format: blue, underlined and a link; or the palette's
    // text colour, no underline and no link.
    QTextCharFormat hyperlinkVariant(const QTextCharFormat& format) const;
    QTextCharFormat plainVariant(const QTextCharFormat& format) const;
    // Converts the selection's formats the way scripts ask for it: 1 makes hyperlinks (the target
    // given), 2 makes plain text. Other codes change nothing and give false.
    bool convertSelection(int code, const QString& target = QString());
    // Makes the selection a link to the target (or removes the link when the target is empty).
    void setHyperlink(const QString& target, const QString& textWhenNoSelection = QString());
    QString hyperlinkAtCursor() const;

    // The font action without its dialog: only the family, or only the size, of the selection
    // (or of the text typed next).
    void applyFontFamily(const QString& family);
    void applyFontSize(double points);
    // The sizes the font size box lists for a font: the font's own sizes, or the usual ones for scalable fonts.
    static QList<int> fontSizes(const QString& family);

    // Inserting files at the caret. Pictures keep their bytes when they are PNG or JPEG; other kinds
    // are stored as PNG. RTF files are read with our reader, anything else as UTF-8 or legacy text.
    bool insertPictureFile(const QString& path, QString* error = nullptr);
    bool insertPicture(const QByteArray& bytes, QString* error = nullptr);
    bool insertDocumentFile(const QString& path, QString* error = nullptr);
    bool insertTextFile(const QString& path, QString* error = nullptr);
    void insertTable(int rows, int columns);

    // Writes the whole content to a file: RTF (".rtf", or any other name), plain text (".txt", CR LF,
    // UTF-8) or HTML (".htm", ".html"). Replaces the file only when the write succeeds.
    bool saveToFile(const QString& path, QString* error = nullptr) const;
    void printTo(QPrinter* printer) const;

    // Where Ctrl+click sends a link's target. Without a handler nothing opens.
    void setLinkHandler(std::function<void(const QString&)> handler) { m_linkHandler = std::move(handler); }

signals:
    void linkActivated(const QString& target);
    void readOnlyChanged(bool readOnly);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

public:
    // Actions the context menu shows (set by EditorActions); empty entries are separators.
    void setContextActions(const QList<QAction*>& actions) { m_contextActions = actions; }

private:
    void endHyperlinkBeforeKey();
    QString newResourceName();

    std::function<void(const QString&)> m_linkHandler;
    QList<QAction*> m_contextActions;
    QString m_pressedAnchor;
    int m_resourceCounter = 0;
};

} // namespace rtf
