// The note editor: a QTextEdit that loads and saves RTF, exports plain text and keeps links and pictures.
#include "platform/rtf/NoteEditor.h"

#include "platform/os/AtomicWrite.h"
#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <QUuid>

#include <memory>

namespace rtf {
namespace {

// Upper limit on width times height of an inserted picture, checked from the header before
// decoding; 8000 x 6000 is 48 million pixels and is refused.
constexpr qint64 kMaxPicturePixels = 40LL * 1000 * 1000;
// Clipboard formats read as RTF, in order; insertFromMimeData uses the first one present.
const char* const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

// Gives every picture of a document a new resource name in the target document, so that inserting
// it cannot clash with pictures already there.
void movePictures(QTextDocument* from, QTextDocument* to, const std::function<QString()>& newName)
{
    struct Picture
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Positions are gathered in one pass and formats changed in a second, so the walk over
    // fragments never sees fragments being rewritten; a format change keeps lengths, so the stored
    // positions stay valid.
    std::vector<Picture> pictures;
    for (QTextBlock b = from->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.charFormat().isImageFormat())
                pictures.push_back({frag.position(), frag.length(), frag.charFormat().toImageFormat()});
        }
    for (Picture& p : pictures) {
        // The image is fetched by its old name before the rename, registered in the target under
        // the new name, and the source fragment is then given that name, so a fragment copied from
        // the source points at the target's resource.
        const QVariant image = from->resource(QTextDocument::ImageResource, QUrl(p.format.name()));
        const QString name = newName();
        to->addResource(QTextDocument::ImageResource, QUrl(name), image);
        p.format.setName(name);
        QTextCursor c(from);
        c.setPosition(p.position);
        c.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        c.setCharFormat(p.format);
    }
}

// Strict UTF-8 first, dropping a leading byte order mark; if any byte is not valid UTF-8 the whole
// input is decoded with the codec named by legacyCodePage, or as Latin-1 when that codec is not
// available.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder legacy(legacyCodePage().toLatin1().constData());
    return legacy.isValid() ? QString(legacy.decode(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

NoteEditor::NoteEditor(QWidget* parent)
    : QTextEdit(parent)
{
    setTabChangesFocus(false);
    setAcceptRichText(true);
    // Tracking on both widget and viewport lets mouseMoveEvent see moves with no button pressed,
    // which the Ctrl-hover hand cursor needs.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

bool NoteEditor::loadRtf(const QByteArray& rtf, QString* error)
{
    RtfReader reader;
    const bool ok = reader.read(rtf, document());
    // Undo history and the modified flag are reset after reading, so the loaded text counts as
    // unchanged and cannot be undone back to an empty page. The reader's error string is passed
    // out whatever ok is.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
    if (error)
        *error = reader.errorString();
    return ok;
}

QByteArray NoteEditor::saveRtf() const
{
    return RtfWriter().write(document());
}

QString NoteEditor::plainText(int lineWidth) const
{
    return PlainTextExport::toText(document(), lineWidth);
}

void NoteEditor::clearDocument()
{
    document()->clear();
    document()->clearUndoRedoStacks();
    // Typing after a clear starts in style 0, Arial 10 with no other attributes.
    setCurrentCharFormat(textStyle(0));
}

void NoteEditor::insertTextAtCaret(const QString& text)
{
    textCursor().insertText(text);
}

void NoteEditor::clearUndoHistory()
{
    document()->clearUndoRedoStacks();
}

void NoteEditor::setReadOnly(bool readOnly)
{
    // readOnlyChanged is emitted only on a real change.
    if (readOnly == isReadOnly())
        return;
    QTextEdit::setReadOnly(readOnly);
    emit readOnlyChanged(readOnly);
}

QStringList NoteEditor::textStyleNames()
{
    return {QStringLiteral("Normal text"), QStringLiteral("Heading"), QStringLiteral("Subheading"),
            QStringLiteral("Keywords"), QStringLiteral("Jump 1"), QStringLiteral("Jump 2")};
}

QTextCharFormat NoteEditor::textStyle(int index)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    // Index 0 and any index outside 1 to 5 give plain Arial 10; 4 and 5 are anchors with no
    // target.
    switch (index) {
    case 1:
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(0, 0, 255));
        break;
    case 2:
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(0, 0, 128));
        break;
    case 3:
        f.setFontItalic(true);
        f.setForeground(QColor(128, 0, 0));
        break;
    case 4:
    case 5:
        f.setFontUnderline(true);
        f.setForeground(QColor(0, 128, 0));
        f.setAnchor(true);
        break;
    default: break;
    }
    return f;
}

QTextCharFormat NoteEditor::hyperlinkVariant(const QTextCharFormat& format) const
{
    QTextCharFormat f = format;
    f.setForeground(QColor(0, 0, 255));
    f.setFontUnderline(true);
    f.setAnchor(true);
    return f;
}

QTextCharFormat NoteEditor::plainVariant(const QTextCharFormat& format) const
{
    QTextCharFormat f = format;
    // The colour comes from the palette's window text rather than a fixed colour, and both anchor
    // properties are removed so the text stops being a link.
    f.setForeground(palette().color(QPalette::WindowText));
    f.setFontUnderline(false);
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    f.clearProperty(QTextFormat::AnchorName);
    return f;
}

// Code 1 turns the selection into a link to target and code 2 removes links; any other code or an
// empty selection returns false. Each fragment is reformatted from its own format, so fonts and
// sizes stay and only link properties change: bold "ab" then italic "cd" in one paragraph gives
// two setCharFormat calls, 0 to 2 and 2 to 4. All changes undo as one step.
bool NoteEditor::convertSelection(int code, const QString& target)
{
    if (code != 1 && code != 2)
        return false;
    QTextCursor sel = textCursor();
    if (!sel.hasSelection())
        return false;
    const int start = sel.selectionStart();
    const int end = sel.selectionEnd();
    QTextCursor c(document());
    c.beginEditBlock();
    int pos = start;
    while (pos < end) {
        QTextCursor probe(document());
        probe.setPosition(pos);
        const QTextBlock block = probe.block();
        // the fragment holding pos
        int fragEnd = end;
        QTextCharFormat fmt;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() <= pos && pos < f.position() + f.length()) {
                fragEnd = std::min(end, f.position() + f.length());
                fmt = f.charFormat();
                break;
            }
        }
        if (fragEnd <= pos) {
            // the block separator
            pos += 1;
            continue;
        }
        // Code 2 ignores target; only code 1 sets the link target.
        QTextCharFormat next = code == 1 ? hyperlinkVariant(fmt) : plainVariant(fmt);
        if (code == 1)
            next.setAnchorHref(target);
        c.setPosition(pos);
        c.setPosition(fragEnd, QTextCursor::KeepAnchor);
        c.setCharFormat(next);
        pos = fragEnd;
    }
    c.endEditBlock();
    return true;
}

void NoteEditor::setHyperlink(const QString& target, const QString& textWhenNoSelection)
{
    QTextCursor c = textCursor();
    // Without a selection an empty target does nothing; otherwise the text (or the target itself
    // when no text is given) is inserted as a link, and the typing format is reset to plain so the
    // next typed characters are not part of it.
    if (!c.hasSelection()) {
        if (target.isEmpty())
            return;
        QTextCharFormat f = hyperlinkVariant(currentCharFormat());
        f.setAnchorHref(target);
        const QString text = textWhenNoSelection.isEmpty() ? target : textWhenNoSelection;
        c.insertText(text, f);
        setCurrentCharFormat(plainVariant(f));
        return;
    }
    // With a selection an empty target removes links and any other target makes them.
    convertSelection(target.isEmpty() ? 2 : 1, target);
}

QString NoteEditor::hyperlinkAtCursor() const
{
    // A cursor's char format is that of the character before the caret, so a caret just after a
    // link still reports it.
    const QTextCharFormat f = textCursor().charFormat();
    return f.isAnchor() ? f.anchorHref() : QString();
}

void NoteEditor::applyFontFamily(const QString& family)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    // Merged, so only the family changes and other attributes of the selection or typing format
    // stay.
    mergeCurrentCharFormat(f);
}

void NoteEditor::applyFontSize(double points)
{
    // A size of zero or below is ignored.
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCurrentCharFormat(f);
}

QList<int> NoteEditor::fontSizes(const QString& family)
{
    QList<int> sizes = QFontDatabase::pointSizes(family);
    // Fixed-size fonts report their own sizes; scalable fonts, or a family reporting none, get the
    // standard list.
    if (sizes.isEmpty() || QFontDatabase::isSmoothlyScalable(family))
        sizes = QFontDatabase::standardSizes();
    return sizes;
}

QString NoteEditor::newResourceName()
{
    // The counter keeps names unique within this editor and the UUID keeps them apart from names
    // in documents moved in.
    return QStringLiteral("picture:%1-%2")
        .arg(++m_resourceCounter)
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool NoteEditor::insertPicture(const QByteArray& bytes, QString* error)
{
    // Copied because QBuffer needs a non-const byte array.
    QByteArray picture = bytes;
    QBuffer buf(&picture);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QByteArray kind = reader.format();
    const QSize size = reader.size();
    // Format and size come from the header without decoding, so an invalid or oversized picture is
    // refused before its pixels are loaded.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels) {
        if (error)
            *error = tr("The file is not a picture that can be shown.");
        return false;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    QTextImageFormat f;
    f.setName(newResourceName());
    // PNG and JPEG keep their original bytes in the format; any other format is re-encoded as PNG.
    // The decoded image is registered as the resource that the editor displays.
    if (kind == "png") {
        f.setProperty(PictureBytes, bytes);
        f.setProperty(PictureKind, QStringLiteral("pngblip"));
    } else if (kind == "jpeg" || kind == "jpg") {
        f.setProperty(PictureBytes, bytes);
        f.setProperty(PictureKind, QStringLiteral("jpegblip"));
    } else {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        f.setProperty(PictureBytes, png);
        f.setProperty(PictureKind, QStringLiteral("pngblip"));
    }
    f.setProperty(PictureNativeWidth, image.width());
    f.setProperty(PictureNativeHeight, image.height());
    document()->addResource(QTextDocument::ImageResource, QUrl(f.name()), image);
    textCursor().insertImage(f);
    return true;
}

bool NoteEditor::insertPictureFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return insertPicture(file.readAll(), error);
}

bool NoteEditor::insertDocumentFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A file counts as RTF only when it starts with "{\rtf" after leading whitespace; anything
    // else is inserted as text.
    if (!bytes.trimmed().startsWith("{\\rtf"))
        return insertTextFile(path, error);
    QTextDocument temp;
    RtfReader reader;
    reader.read(bytes, &temp);
    // Pictures get new names in this document before the fragment is built, so the inserted
    // fragment refers to resources present here.
    movePictures(&temp, document(), [this] { return newResourceName(); });
    textCursor().insertFragment(QTextDocumentFragment(&temp));
    if (error)
        *error = reader.errorString();
    return true;
}

bool NoteEditor::insertTextFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    QString text = decodeText(file.readAll());
    // Only CRLF pairs are changed; a lone CR stays.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    textCursor().insertText(text);
    return true;
}

void NoteEditor::insertTable(int rows, int columns)
{
    // Zero or negative sizes insert nothing.
    if (rows < 1 || columns < 1)
        return;
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderCollapse(true);
    tf.setCellPadding(4);
    tf.setCellSpacing(0);
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 / columns);
    tf.setColumnWidthConstraints(widths);
    textCursor().insertTable(rows, columns, tf);
}

bool NoteEditor::saveToFile(const QString& path, QString* error) const
{
    // The suffix decides the format regardless of case: .txt is unwrapped plain text (line width
    // 0), .htm and .html the document's HTML, anything else, including no suffix, RTF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("txt"))
        bytes = plainText(0).toUtf8();
    else if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        bytes = document()->toHtml().toUtf8();
    else
        bytes = saveRtf();
    // Every step checked: a full disk leaves the old file as it was and says so.
    return os::writeFileAtomic(path, bytes, error);
}

void NoteEditor::printTo(QPrinter* printer) const
{
    document()->print(printer);
}

// When the caret sits just after the last character of a link, the typing format becomes plain so
// the Enter or Space about to be typed starts outside the link; inside a link, where the next
// character has the same target, nothing changes.
void NoteEditor::endHyperlinkBeforeKey()
{
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    const QTextCharFormat current = currentCharFormat();
    if (!current.isAnchor() || current.anchorHref().isEmpty())
        return;
    // The text before the caret must be that same link...
    if (c.positionInBlock() == 0 || c.charFormat().anchorHref() != current.anchorHref())
        return;
    // ...and the caret at its end.
    if (c.positionInBlock() < c.block().length() - 1) {
        QTextCursor next = c;
        next.movePosition(QTextCursor::NextCharacter);
        if (next.charFormat().isAnchor() && next.charFormat().anchorHref() == current.anchorHref())
            return;
    }
    setCurrentCharFormat(plainVariant(current));
}

void NoteEditor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Read-only editors skip this, since no text is typed.
    if (!isReadOnly() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
        endHyperlinkBeforeKey();
    QTextEdit::keyPressEvent(event);
}

void NoteEditor::mousePressEvent(QMouseEvent* event)
{
    m_pressedAnchor.clear();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        m_pressedAnchor = anchorAt(event->position().toPoint());
    if (!m_pressedAnchor.isEmpty()) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void NoteEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedAnchor.isEmpty() && event->button() == Qt::LeftButton) {
        const QString target = anchorAt(event->position().toPoint());
        const QString pressed = m_pressedAnchor;
        m_pressedAnchor.clear();
        // The link fires only when the button is released over the same target as the press, so
        // dragging away cancels it; the signal is emitted before the handler runs.
        if (target == pressed) {
            emit linkActivated(target);
            if (m_linkHandler)
                m_linkHandler(target);
        }
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void NoteEditor::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = (event->modifiers() & Qt::ControlModifier)
                       && !anchorAt(event->position().toPoint()).isEmpty();
    // The hand appears only while Ctrl is held over a link; elsewhere the cursor is set back to
    // the I-beam.
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

bool NoteEditor::event(QEvent* event)
{
    // A key that one of the editor's own enabled actions is bound to goes to that action, also
    // where the text control has a meaning of its own for it (Ctrl+K deletes to the line's end).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* a : actions())
            if (a->isEnabled() && a->shortcuts().contains(pressed)) {
                // Ignoring the override and returning true lets the key go on to the matching
                // action instead of the text control; only actions added to this widget are
                // checked.
                event->ignore();
                return true;
            }
    }
    return QTextEdit::event(event);
}

void NoteEditor::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextActions.isEmpty()) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    for (QAction* a : m_contextActions) {
        // A null entry in the action list becomes a separator.
        if (a)
            menu.addAction(a);
        else
            menu.addSeparator();
    }
    menu.exec(event->globalPos());
}

bool NoteEditor::canInsertFromMimeData(const QMimeData* source) const
{
    // Accepts RTF and images besides what QTextEdit itself accepts.
    for (const char* type : kRtfMimeTypes)
        if (source->hasFormat(QLatin1String(type)))
            return true;
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void NoteEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    QTextDocument pasted;
    // Sources are tried in order: RTF, then HTML, then an image, then plain text.
    bool rich = false;
    for (const char* type : kRtfMimeTypes) {
        if (source->hasFormat(QLatin1String(type))) {
            RtfReader().read(source->data(QLatin1String(type)), &pasted);
            rich = true;
            break;
        }
    }
    if (!rich && source->hasHtml()) {
        pasted.setHtml(source->html());
        rich = true;
    }
    if (!rich) {
        if (source->hasImage()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            // A pasted image is re-encoded as PNG and goes through insertPicture, so its size
            // limit applies; the error is dropped.
            qvariant_cast<QImage>(source->imageData()).save(&buf, "PNG");
            insertPicture(png);
            return;
        }
        textCursor().insertText(source->text());
        return;
    }
    // Only what our RTF can store is kept: the pasted document goes through our writer and reader.
    QTextDocument clean;
    RtfReader().read(RtfWriter().write(&pasted), &clean);
    // Pictures are renamed into this document first, so the fragment inserted next refers to
    // resources present here.
    movePictures(&clean, document(), [this] { return newResourceName(); });
    textCursor().insertFragment(QTextDocumentFragment(&clean));
    ensureCursorVisible();
}

QMimeData* NoteEditor::createMimeDataFromSelection() const
{
    // The editor's own mime data lists a fixed set of formats; ours adds RTF beside them.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* mime = new QMimeData;
    // Every format of the base mime data is copied byte for byte.
    for (const QString& format : base->formats())
        mime->setData(format, base->data(format));
    QTextDocument selection;
    // The selection is copied into a document of its own so that the writer can turn exactly that
    // part into RTF.
    QTextCursor(&selection).insertFragment(textCursor().selection());
    // The pictures' resources live in our document; the copy needs them to write them.
    for (QTextBlock b = selection.begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                selection.addResource(QTextDocument::ImageResource, QUrl(name),
                                      document()->resource(QTextDocument::ImageResource, QUrl(name)));
            }
    // The RTF is stored under text/rtf, the first of the types that canInsertFromMimeData and
    // insertFromMimeData read.
    mime->setData(QStringLiteral("text/rtf"), RtfWriter().write(&selection));
    return mime;
}

} // namespace rtf
