// Reads a note's RTF file for the note editor, in a thread of its own when the file is large, and tells
// whether the editor can take the note or it is too large for it and goes to the plain view.
#include "app/NoteLoader.h"

#include "core/crypto/SecureWipe.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QThread>

namespace {

// The width of the plain view's lines, in characters.
constexpr int kPlainColumns = 100;

// The longest stretch of the text where the line cannot be broken.
int longestUnbroken(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int longest = 0;
    int previous = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        longest = std::max(longest, int(at) - previous);
        previous = int(at);
    }
    return longest;
}

} // namespace

struct NoteLoader::Job {
    Source source;
    QFont font;
    std::atomic_bool stop{false};
    Result result;
};

NoteLoader::NoteLoader(QObject* parent) : QObject(parent) {}

NoteLoader::~NoteLoader()
{
    cancel();
    for (const QPointer<QThread>& thread : std::as_const(m_threads))
        if (thread) {
            thread->wait();
            delete thread.data();
        }
}

bool NoteLoader::looksLikeRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

bool NoteLoader::fitsEditor(const QTextDocument& document)
{
    if (document.characterCount() > kEditorCharacters)
        return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int length = block.length();
        if (length > kEditorParagraph || (length > kEditorWord && longestUnbroken(block.text()) > kEditorWord))
            return false;
    }
    return true;
}

NoteLoader::Result NoteLoader::read(const QByteArray& bytes, const QFont& defaultFont, const std::atomic_bool* stop,
                                    const std::function<void(int)>& progress)
{
    Result result;
    result.fileRead = true;
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(defaultFont);
    if (!bytes.isEmpty()) {
        rtf::RtfReader reader;
        int percent = -1;
        if (stop || progress)
            reader.setProgress([&](qint64 done, qint64 total) {
                const int now = total > 0 ? int(done * 100 / total) : 0;
                if (progress && now != percent)
                    progress(now);
                percent = now;
                return !(stop && stop->load());
            });
        const bool ok = reader.read(bytes, document.get());
        if (stop && stop->load())
            return Result();
        result.error = reader.errorString();
        result.rtf = ok || looksLikeRtf(bytes);
    }
    if (fitsEditor(*document)) {
        document->clearUndoRedoStacks();
        document->setModified(false);
        result.document = std::move(document);
        return result;
    }
    QString text = document->toPlainText();
    document.reset();
    text.remove(QChar::ObjectReplacementCharacter); // pictures leave no text
    auto plain = std::make_shared<WrappedText>(WrappedText::wrap(std::move(text), kPlainColumns, stop));
    if (stop && stop->load())
        return Result();
    result.plain = std::move(plain);
    return result;
}

void NoteLoader::start(const QString& path, const QFont& defaultFont)
{
    start(
        [path](QByteArray& rtf, QString& error) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                error = file.errorString();
                return false;
            }
            rtf = file.readAll();
            return true;
        },
        defaultFont);
}

void NoteLoader::start(Source source, const QFont& defaultFont)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->source = std::move(source);
    job->font = defaultFont;
    m_job = job;
    QThread* gui = thread();
    // The thread ends before this object goes (the destructor waits for it), so 'this' outlives it.
    QThread* worker = QThread::create([this, job, gui] {
        QByteArray bytes;
        QString error;
        if (!job->source(bytes, error)) {
            job->result.error = error;
        } else if (!job->stop.load()) {
            job->result = read(bytes, job->font, &job->stop, [this, job](int percent) {
                QMetaObject::invokeMethod(
                    this, [this, job, percent] {
                        if (job == m_job)
                            emit progress(percent);
                    },
                    Qt::QueuedConnection);
            });
        }
        job->source = nullptr; // what it captured (a password) goes now, in this thread
        core::crypto::secureZero(bytes);
        if (job->stop.load())
            job->result = Result(); // thrown away here, in the thread its document belongs to
        if (job->result.document)
            job->result.document->moveToThread(gui);
        QMetaObject::invokeMethod(
            this, [this, job] {
                if (job == m_job)
                    emit finished();
            },
            Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("NoteLoader"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_threads.removeAll(nullptr);
    m_threads.append(worker);
    worker->start(QThread::LowPriority);
}

void NoteLoader::cancel()
{
    if (m_job)
        m_job->stop = true;
    m_job.reset();
}

NoteLoader::Result NoteLoader::take()
{
    if (!m_job)
        return Result();
    Result result = std::move(m_job->result);
    m_job.reset();
    return result;
}
