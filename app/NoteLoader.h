// Reads a note's RTF file for the note editor, in a thread of its own when the file is large, and tells
// whether the editor can take the note or it is too large for it and goes to the plain view.
#pragma once

#include "app/PlainNoteView.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTextDocument>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// What reading a note's file gave.
struct NoteLoadResult {
    bool fileRead = false;   // false: the file could not be opened (error says why)
    bool rtf = true;         // false: the bytes are not RTF and nothing could be read
    QString error;           // why the RTF was not read to its end, or the file not opened
    std::unique_ptr<QTextDocument> document;  // for the note editor (the GUI thread's), or null
    std::shared_ptr<const WrappedText> plain; // the text for the plain view when too large for the editor
};

class NoteLoader : public QObject {
    Q_OBJECT
public:
    // Files larger than this are read in a thread of their own.
    static constexpr qint64 kBackgroundBytes = 256 * 1024;
    // Notes within these limits go to the note editor (Qt lays out a longer paragraph, and much more a
    // longer unbroken word, as a whole, and in time that grows faster than the text).
    static constexpr int kEditorCharacters = 2'000'000;
    static constexpr int kEditorParagraph = 200'000;
    static constexpr int kEditorWord = 10'000; // characters without a place to break the line

    using Result = NoteLoadResult;

    explicit NoteLoader(QObject* parent = nullptr);
    // Stops a reading still running and waits for its thread.
    ~NoteLoader() override;

    // Reads the file in a thread of its own; finished() tells when take() has the result. A reading
    // started before is dropped. The document gets the given default font.
    void start(const QString& path, const QFont& defaultFont);
    // Gives the note's RTF (false with 'error' set when it cannot), run in the reading's thread.
    using Source = std::function<bool(QByteArray& rtf, QString& error)>;
    // The same reading of what 'source' gives, such as a locked note's content deciphered there. The
    // bytes are wiped once read.
    void start(Source source, const QFont& defaultFont);
    // Drops the reading running now (its thread stops soon and its result is thrown away).
    void cancel();
    bool isBusy() const { return m_job != nullptr; }
    Result take();

    // The same reading of bytes, here and now; 'stop' and 'progress' (in percent) may be null.
    static Result read(const QByteArray& bytes, const QFont& defaultFont, const std::atomic_bool* stop = nullptr,
                       const std::function<void(int)>& progress = {});
    // True when the bytes at least start like RTF (blanks before the group allowed).
    static bool looksLikeRtf(const QByteArray& bytes);
    // True when the note editor lays out the document without holding up the window.
    static bool fitsEditor(const QTextDocument& document);

signals:
    void progress(int percent);
    void finished();

private:
    struct Job;
    std::shared_ptr<Job> m_job;
    QList<QPointer<QThread>> m_threads; // every thread still running, dropped ones included
};
