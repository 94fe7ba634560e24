// Cabinet archives through libgcab.
#include "core/notebook/CabArchive.h"

#include "core/CodePage.h"
#include "core/notebook/CabStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

// GLib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

// A file stream for libgcab's writer that writes each piece whole: libgcab takes a write that the
// kernel cut short (as at a file-size limit) for a whole one, and GIO's file stream hands such a
// short count on. Here the rest is written again, and a failure comes back with its reason.
struct CheckedFileStream {
    // The parent instance comes first, so a pointer to the GOutputStream can be cast to
    // CheckedFileStream.
    GOutputStream parent;
    // The descriptor the stream owns and closes; -1 when there is none or once it is closed.
    int fd;
};
struct CheckedFileStreamClass {
    GOutputStreamClass parentClass;
};

static void checked_file_stream_seekable_init(GSeekableIface* iface);

// Defines the type with its class and instance initialisers and makes it seekable, with seek calls
// going to lseek on the descriptor.
G_DEFINE_TYPE_WITH_CODE(CheckedFileStream, checked_file_stream, G_TYPE_OUTPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_SEEKABLE, checked_file_stream_seekable_init))

static void setErrno(GError** error, int code)
{
    // Turns an errno value into a GIO error carrying the system's message.
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
}

static gssize checked_file_stream_write(GOutputStream* stream, const void* buffer, gsize count, GCancellable*,
                                        GError** error)
{
    const int fd = reinterpret_cast<CheckedFileStream*>(stream)->fd;
    const char* data = static_cast<const char*>(buffer);
    gsize done = 0;
    // Writes until every byte is out: with 8192 bytes asked and 5000 taken, the loop writes the
    // other 3192.
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, count - done);
        // An interrupted write is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so ENOSPC is given as its reason.
        if (n <= 0) {
            setErrno(error, n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += gsize(n);
    }
    return gssize(count);
}

static gboolean checked_file_stream_close(GOutputStream* stream, GCancellable*, GError** error)
{
    auto* self = reinterpret_cast<CheckedFileStream*>(stream);
    // A second close does nothing and succeeds.
    if (self->fd < 0)
        return TRUE;
    const int result = ::close(self->fd);
    // Set before the result is checked, so finalize never repeats a failed close.
    self->fd = -1;
    if (result != 0) {
        setErrno(error, errno);
        return FALSE;
    }
    return TRUE;
}

static void checked_file_stream_finalize(GObject* object)
{
    auto* self = reinterpret_cast<CheckedFileStream*>(object);
    // A stream dropped without being closed still releases its descriptor; any error here is lost.
    if (self->fd >= 0)
        ::close(self->fd);
    G_OBJECT_CLASS(checked_file_stream_parent_class)->finalize(object);
}

static void checked_file_stream_class_init(CheckedFileStreamClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = checked_file_stream_finalize;
    G_OUTPUT_STREAM_CLASS(klass)->write_fn = checked_file_stream_write;
    G_OUTPUT_STREAM_CLASS(klass)->close_fn = checked_file_stream_close;
}

static void checked_file_stream_init(CheckedFileStream* self)
{
    // Starts unset, so finalizing a stream that was never given a descriptor closes nothing.
    self->fd = -1;
}

static goffset checked_file_stream_tell(GSeekable* seekable)
{
    return ::lseek(reinterpret_cast<CheckedFileStream*>(seekable)->fd, 0, SEEK_CUR);
}

static gboolean checked_file_stream_can_seek(GSeekable*)
{
    return TRUE;
}

static gboolean checked_file_stream_seek(GSeekable* seekable, goffset offset, GSeekType type, GCancellable*,
                                         GError** error)
{
    // Maps GLib's seek types to those of lseek; anything but SET and END counts from the current
    // position.
    const int whence = type == G_SEEK_SET ? SEEK_SET : type == G_SEEK_END ? SEEK_END : SEEK_CUR;
    if (::lseek(reinterpret_cast<CheckedFileStream*>(seekable)->fd, offset, whence) < 0) {
        setErrno(error, errno);
        return FALSE;
    }
    return TRUE;
}

static gboolean checked_file_stream_can_truncate(GSeekable*)
{
    // Truncation is refused: can_truncate says no, and truncate_fn fails with NOT_SUPPORTED.
    return FALSE;
}

static gboolean checked_file_stream_truncate(GSeekable*, goffset, GCancellable*, GError** error)
{
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "cannot truncate");
    return FALSE;
}

static void checked_file_stream_seekable_init(GSeekableIface* iface)
{
    iface->tell = checked_file_stream_tell;
    iface->can_seek = checked_file_stream_can_seek;
    iface->seek = checked_file_stream_seek;
    iface->can_truncate = checked_file_stream_can_truncate;
    iface->truncate_fn = checked_file_stream_truncate;
}

namespace core::cab {
namespace {

template <class T>
struct GUnref {
    void operator()(T* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

struct ErrorHolder {
    GError* e = nullptr;
    ~ErrorHolder()
    {
        if (e)
            g_error_free(e);
    }
    // Gives "unknown error" when a call failed without setting an error.
    QString text() const { return e ? QString::fromUtf8(e->message) : QStringLiteral("unknown error"); }
};

QString decodeName(const QByteArray& raw, quint32 attributes)
{
    // Flagged names are UTF-8 and the others use the legacy code page; backslashes become "/", so
    // notes\a.txt reads notes/a.txt.
    QString name = (attributes & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF) ? QString::fromUtf8(raw) : core::fromLegacy(raw);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Checks the archive's own structure before libgcab reads it: every checksum that is not 0, and
// a file count that wrapped. 'unchecked' tells whether some block has no checksum.
bool checkStructure(const QString& path, bool* unchecked, QString* error)
{
    CabStream stream(path);
    // A file that cannot be opened or that has a wrong checksum fails here, before libgcab sees
    // it.
    if (!stream.open() || !stream.verifyChecksums()) {
        *error = stream.error();
        return false;
    }
    *unchecked = stream.hasBlocksWithoutChecksum();
    return true;
}

// A cabinet whose directory is read, ready to unpack, with the file and stream its data comes from.
struct OpenCabinet {
    // Members are destroyed in reverse order, so the cabinet goes before the stream it reads, and
    // the stream goes before its file.
    GPtr<GFile> file;
    GPtr<GFileInputStream> stream;
    GPtr<GCabCabinet> cabinet;
    bool unchecked = false; // some block has no checksum
};

// Checks the archive's structure and reads its directory; false with the reason when it cannot.
bool openCabinet(const QString& path, OpenCabinet* cab, QString* error)
{
    // The structure check comes first and also fills unchecked, which later decides whether
    // libgcab's own checksum test is switched off.
    if (!checkStructure(path, &cab->unchecked, error))
        return false;
    ErrorHolder err;
    cab->file.reset(g_file_new_for_path(QFile::encodeName(path).constData()));
    cab->stream.reset(g_file_read(cab->file.get(), nullptr, &err.e));
    if (!cab->stream) {
        *error = path + QStringLiteral(": ") + err.text();
        return false;
    }
    cab->cabinet.reset(gcab_cabinet_new());
    // A stream that cannot be opened, or a directory that libgcab cannot load, gives "<path>:
    // <reason>".
    if (!gcab_cabinet_load(cab->cabinet.get(), G_INPUT_STREAM(cab->stream.get()), nullptr, &err.e)) {
        *error = path + QStringLiteral(": ") + err.text();
        return false;
    }
    return true;
}

// libgcab refuses a block whose stored checksum differs from the computed one, and 0 ("no
// checksum") always differs. For an archive whose checksums were checked here already, its own
// test is switched off while it reads. libgcab may keep the setting once it has looked at it;
// that is harmless, since every archive is checked here first.
class LibgcabChecksumsOff {
public:
    // The lock is deferred and taken only when the test is to be switched off.
    explicit LibgcabChecksumsOff(bool off) : m_lock(mutex(), std::defer_lock)
    {
        if (!off)
            return;
        // The mutex keeps two objects from changing the variable at once; it stays locked until
        // this object is destroyed.
        m_lock.lock();
        // A variable that is already set is left as it is and is not removed afterwards.
        m_wasSet = std::getenv("GCAB_SKIP_CHECKSUM") != nullptr;
        if (!m_wasSet)
            ::setenv("GCAB_SKIP_CHECKSUM", "1", 1);
    }
    ~LibgcabChecksumsOff()
    {
        // Removed only by the object that set it.
        if (m_lock.owns_lock() && !m_wasSet)
            ::unsetenv("GCAB_SKIP_CHECKSUM");
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    std::unique_lock<std::mutex> m_lock;
    bool m_wasSet = false;
};

void setEntryDate(GCabFile* file, const QDateTime& modified, const QDateTime& now)
{
    // An invalid date gives the current time; the entry gets local wall-clock fields.
    const QDateTime when = (modified.isValid() ? modified : now).toLocalTime();
    GDateTime* dt = g_date_time_new_local(when.date().year(), when.date().month(), when.date().day(),
                                          when.time().hour(), when.time().minute(), when.time().second());
    // Fields that GLib cannot turn into a date leave the entry's date unchanged.
    if (dt) {
        gcab_file_set_date_time(file, dt);
        g_date_time_unref(dt);
    }
}

// Writes the folder's files to 'path' (a new file replacing any old one), streaming, every
// piece written whole or the reason given.
// The failure "<path>: <why>", for the user and the log alike.
Failure failure(const QString& path, const QString& why)
{
    const QString text = path + QStringLiteral(": ") + why;
    return Failure{text, text};
}

Result<> writeFolder(const QString& path, GCabFolder* folder)
{
    ErrorHolder err;
    // A new cabinet that holds just this one folder.
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    if (!gcab_cabinet_add_folder(cabinet.get(), folder, &err.e))
        return failure(path, err.text());
    // O_TRUNC empties an existing file; a new file gets mode 0644 less the umask.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(path, QString::fromLocal8Bit(g_strerror(errno)));
    GPtr<GOutputStream> stream(static_cast<GOutputStream*>(g_object_new(checked_file_stream_get_type(), nullptr)));
    // From here the stream owns the descriptor and closes it on close or when it is finalized.
    reinterpret_cast<CheckedFileStream*>(stream.get())->fd = fd;
    // The folder is written through the checked stream, whose write either takes every byte or
    // reports why.
    const bool written = gcab_cabinet_write_simple(cabinet.get(), stream.get(), nullptr, nullptr, nullptr, &err.e);
    ErrorHolder closing;
    // Close runs even after a failed write, so the descriptor is released; when both fail, the
    // write's error is the one reported.
    const bool closed = g_output_stream_close(stream.get(), nullptr, &closing.e);
    if (!written || !closed)
        return failure(path, written ? closing.text() : err.text());
    return {};
}

WriteHook& writeHook()
{
    static WriteHook hook;
    return hook;
}

} // namespace

void setWriteHook(WriteHook hook)
{
    writeHook() = std::move(hook);
}

namespace {

bool isAsciiName(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A cabinet file entry's name as stored: '\' between folders, flagged as UTF-8 when not ASCII.
GPtr<GCabFile> addEntry(GCabFolder* folder, const QString& name, GCabFile* file, const QDateTime& modified,
                        const QDateTime& now, ErrorHolder* err, bool* ok)
{
    // Owned at once, so the entry is released with the returned pointer even when adding fails.
    GPtr<GCabFile> owned(file);
    // Every entry gets the archive attribute; "Plan.txt" stays unflagged, while a name containing
    // "é" is flagged as UTF-8.
    guint32 attributes = GCAB_FILE_ATTRIBUTE_ARCH;
    if (!isAsciiName(name.toUtf8()))
        attributes |= GCAB_FILE_ATTRIBUTE_NAME_IS_UTF;
    gcab_file_set_attributes(file, attributes);
    *ok = gcab_folder_add_file(folder, file, FALSE, nullptr, &err->e);
    // Set after adding: adding a file backed by a file on disk takes that file's own date.
    setEntryDate(file, modified, now);
    return owned;
}

QByteArray storedName(const QString& name)
{
    // The stored bytes are always UTF-8, which are the same bytes as ASCII for a plain name;
    // "a/b.txt" is stored as a\b.txt.
    QByteArray bytes = name.toUtf8();
    bytes.replace('/', '\\');
    return bytes;
}

} // namespace

namespace {

// One entry to be added: its name, the libgcab file that gives its bytes (owned) and its date.
struct NewEntry {
    QString name;
    GCabFile* file;
    QDateTime modified;
};

// Writes 'count' entries, the i-th made by 'make(i)', as one cabinet with one folder.
Result<> writeEntries(const QString& path, size_t count, gint compression, const std::function<NewEntry(size_t)>& make)
{
    // Too many entries fail before the hook runs or anything is made.
    if (count > static_cast<size_t>(kMaxFiles))
        return failure(path, QStringLiteral("%1 files are more than one archive can hold (%2)").arg(count).arg(kMaxFiles));
    // A hook that returns false stops the write before the archive file is touched.
    if (writeHook() && !writeHook()(path))
        return failure(path, QStringLiteral("the archive could not be written"));
    GPtr<GCabFolder> folder(gcab_folder_new(compression));
    ErrorHolder err;
    const QDateTime now = QDateTime::currentDateTime();
    for (size_t i = 0; i < count; ++i) {
        const NewEntry entry = make(i);
        bool ok = false;
        GPtr<GCabFile> file = addEntry(folder.get(), entry.name, entry.file, entry.modified, now, &err, &ok);
        // The first entry that cannot be added stops the run; the archive file has not been opened
        // yet.
        if (!ok)
            return failure(path, err.text());
    }
    // The file is opened and written only once every entry is in the folder.
    return writeFolder(path, folder.get());
}

} // namespace

Result<> writeCabinet(const QString& path, const std::vector<Entry>& entries, Compression compression)
{
    return writeEntries(path, entries.size(), static_cast<gint>(compression), [&](size_t i) {
        const Entry& entry = entries[i];
        GBytes* bytes = g_bytes_new(entry.data.constData(), static_cast<gsize>(entry.data.size()));
        GCabFile* file = gcab_file_new_with_bytes(storedName(entry.name).constData(), bytes);
        g_bytes_unref(bytes);
        return NewEntry {entry.name, file, entry.modified};
    });
}

Result<> writeCabinetFromFiles(const QString& path, const std::vector<SourceFile>& files)
{
    return writeEntries(path, files.size(), GCAB_COMPRESSION_MSZIP, [&](size_t i) {
        const SourceFile& source = files[i];
        // The entry reads from the named path; the GFile made for it here is released when the
        // lambda returns.
        GPtr<GFile> input(g_file_new_for_path(QFile::encodeName(source.path).constData()));
        return NewEntry {source.name, gcab_file_new_with_file(storedName(source.name).constData(), input.get()),
                         source.modified};
    });
}

Result<> verifyCabinet(const QString& path, const std::vector<SourceFile>& files)
{
    auto fail = [&](const QString& why) { return failure(path, why); };
    CabStream stream(path);
    // An archive that cannot be opened fails with the reader's own message.
    if (!stream.open())
        return Failure{stream.error(), stream.error()};
    const std::vector<CabStream::File>& stored = stream.files();
    // The counts must match before anything else is compared.
    if (stored.size() != files.size())
        return fail(QStringLiteral("the written archive holds %1 entries instead of %2").arg(stored.size()).arg(files.size()));
    if (files.empty())
        return {};
    // All entries must be in one folder, as writeCabinetFromFiles writes them.
    if (stream.folders().size() != 1)
        return fail(QStringLiteral("the written archive does not hold one folder"));
    // Each entry must carry its file's name, the size the file has now, folder 0, and the offset
    // where the previous entry ends: sizes 100 and 250 give offsets 0 and 100.
    quint64 expectedOffset = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const qint64 size = QFileInfo(files[i].path).size();
        if (decodeName(stored[i].name, stored[i].attributes) != files[i].name || stored[i].size != size
            || stored[i].offset != expectedOffset || stored[i].folder != 0)
            return fail(QStringLiteral("entry %1 of the written archive differs from %2").arg(i + 1).arg(files[i].path));
        expectedOffset += static_cast<quint64>(size);
    }

    // The folder's data is the files' bytes one after the other.
    size_t current = 0;
    // The bytes still to compare from the current file; current indexes both files and stored.
    qint64 left = stored[0].size;
    QFile source(files[0].path);
    QString mismatch;
    QByteArray buffer;
    auto nextFile = [&]() {
        // Moves past every finished file, zero-sized ones included, and sets current to
        // files.size() once all are done.
        while (left == 0 && current < files.size()) {
            source.close();
            if (++current == files.size())
                return true;
            source.setFileName(files[current].path);
            left = stored[current].size;
        }
        // The next file is opened only when its bytes are needed; a file that cannot be opened
        // gives its reason.
        if (current < files.size() && !source.isOpen() && !source.open(QIODevice::ReadOnly)) {
            mismatch = source.fileName() + QStringLiteral(": ") + source.errorString();
            return false;
        }
        return true;
    };
    // Each unpacked piece of folder 0 is compared with the files in order; returning false stops
    // the reading.
    const bool read = stream.readFolder(0, [&](const char* data, qsizetype size) {
        while (size > 0) {
            if (!nextFile())
                return false;
            if (current == files.size()) {
                mismatch = QStringLiteral("the written archive holds more data than the files");
                return false;
            }
            // A piece may span files: with 100 bytes left and a 4096-byte piece, 100 bytes are
            // compared here and the rest with the next file.
            const qsizetype take = static_cast<qsizetype>(std::min<qint64>(left, size));
            buffer.resize(take);
            // A short read of the source also counts as a difference.
            if (source.read(buffer.data(), take) != take || std::memcmp(buffer.constData(), data, static_cast<size_t>(take)) != 0) {
                mismatch = QStringLiteral("the written archive differs from %1").arg(source.fileName());
                return false;
            }
            data += take;
            size -= take;
            left -= take;
        }
        return true;
    });
    // A stopped read gives the comparison's reason, or the reader's error when no comparison
    // failed.
    if (!read)
        return fail(mismatch.isEmpty() ? stream.error() : mismatch);
    // Skips trailing empty files; a file that is still unfinished means the archive held fewer
    // bytes than the files.
    if (!nextFile() || current != files.size())
        return fail(mismatch.isEmpty() ? QStringLiteral("the written archive holds less data than the files") : mismatch);
    return {};
}

Result<Contents> readCabinet(const QString& path)
{
    Contents result;
    OpenCabinet cab;
    QString error;
    if (!openCabinet(path, &cab, &error))
        return Failure{error, error};
    ErrorHolder err;
    {
        // A null path unpacks every file into memory.
        const LibgcabChecksumsOff off(cab.unchecked);
        if (!gcab_cabinet_extract(cab.cabinet.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &err.e))
            return failure(path, err.text());
    }
    GPtrArray* folders = gcab_cabinet_get_folders(cab.cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto* folder = static_cast<GCabFolder*>(g_ptr_array_index(folders, i));
        // The mask keeps the compression type and drops the other bits of the value.
        result.folderCompressions.push_back(gcab_folder_get_comptype(folder) & GCAB_COMPRESSION_MASK);
        GSList* files = gcab_folder_get_files(folder);
        for (GSList* f = files; f; f = f->next) {
            auto* file = static_cast<GCabFile*>(f->data);
            Entry entry;
            entry.name = decodeName(QByteArray(gcab_file_get_name(file)), gcab_file_get_attributes(file));
            // An entry without bytes keeps empty data, which the size check below then measures.
            if (GBytes* bytes = gcab_file_get_bytes(file)) {
                gsize size = 0;
                const void* data = g_bytes_get_data(bytes, &size);
                entry.data = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
            }
            // Unpacked bytes whose count differs from the size the directory gives make the
            // archive damaged.
            if (entry.data.size() != static_cast<qsizetype>(gcab_file_get_size(file))) {
                g_slist_free(files);
                return failure(path, QStringLiteral("entry %1 is damaged").arg(entry.name));
            }
            if (GDateTime* dt = gcab_file_get_date_time(file)) {
                // The entry's date as seconds since the Unix epoch; without a date, mtime keeps
                // its default.
                entry.mtime = g_date_time_to_unix(dt);
                g_date_time_unref(dt);
            }
            result.entries.push_back(std::move(entry));
        }
        g_slist_free(files);
    }
    return result;
}

namespace {

struct ExtractState {
    // Points to the caller's filter, which may be empty.
    const std::function<bool(const QString&)>* accept;
    QString staging;
    std::vector<ExtractedFile>* files;
    // The libgcab files in the same order as files, so entry i belongs to files[i].
    std::vector<GCabFile*> entries;
    // Whether entries are staged under their own names or under numbers.
    bool ownNames = false;
};

// True when every entry can be written under its own name: each a plain file name (no folder, no
// control character, not "." or ".."), none twice.
bool plainDistinctNames(GCabCabinet* cabinet)
{
    QSet<QString> seen;
    GPtrArray* folders = gcab_cabinet_get_folders(cabinet);
    bool plain = true;
    for (guint i = 0; plain && folders && i < folders->len; ++i) {
        GSList* files = gcab_folder_get_files(static_cast<GCabFolder*>(g_ptr_array_index(folders, i)));
        for (GSList* f = files; plain && f; f = f->next) {
            auto* file = static_cast<GCabFile*>(f->data);
            const QString name = decodeName(QByteArray(gcab_file_get_name(file)), gcab_file_get_attributes(file));
            // The name must also pass unchanged through the file system's encoding and back.
            plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                && !name.contains(QLatin1Char('/')) && QFile::decodeName(QFile::encodeName(name)) == name;
            // Control characters below 0x20 make the name unusable.
            for (qsizetype c = 0; plain && c < name.size(); ++c)
                plain = name.at(c).unicode() >= 0x20;
            // A name seen before makes the whole archive use numbers; one bad name is enough.
            if (plain && seen.contains(name))
                plain = false;
            seen.insert(name);
        }
        g_slist_free(files);
    }
    return plain;
}

gboolean chooseExtractName(GCabFile* file, gpointer data)
{
    auto* state = static_cast<ExtractState*>(data);
    const QString name = decodeName(QByteArray(gcab_file_get_name(file)), gcab_file_get_attributes(file));
    // An empty filter takes every entry; a refused entry is left out of the result.
    if (*state->accept && !(*state->accept)(name))
        return FALSE;
    // Without own names, the staged name is the count of entries accepted so far: the third
    // accepted entry is staged as "2".
    const QString own = state->ownNames ? name : QString::number(state->files->size());
    gcab_file_set_extract_name(file, QFile::encodeName(own).constData());
    ExtractedFile extracted;
    extracted.name = name;
    extracted.stagedPath = state->staging + QLatin1Char('/') + own;
    if (GDateTime* dt = gcab_file_get_date_time(file)) {
        extracted.mtime = g_date_time_to_unix(dt);
        g_date_time_unref(dt);
    }
    state->files->push_back(std::move(extracted));
    state->entries.push_back(file);
    return TRUE;
}

} // namespace

Result<Extracted> extractCabinet(const QString& path, const QString& staging,
                                 const std::function<bool(const QString& name)>& accept)
{
    Extracted result;
    OpenCabinet cab;
    QString error;
    if (!openCabinet(path, &cab, &error))
        return Failure{error, error};
    ErrorHolder err;
    // The naming is chosen once for the whole archive, before extraction begins.
    ExtractState state {&accept, staging, &result.files, {}, plainDistinctNames(cab.cabinet.get())};
    result.ownNames = state.ownNames;
    GPtr<GFile> target(g_file_new_for_path(QFile::encodeName(staging).constData()));
    {
        const LibgcabChecksumsOff off(cab.unchecked);
        if (!gcab_cabinet_extract(cab.cabinet.get(), target.get(), chooseExtractName, nullptr, &state, nullptr,
                                  &err.e))
            return failure(path, err.text());
    }
    // Each staged file must have the size the directory gives, or the entry counts as damaged.
    for (size_t i = 0; i < result.files.size(); ++i) {
        if (QFileInfo(result.files[i].stagedPath).size() != static_cast<qint64>(gcab_file_get_size(state.entries[i])))
            return failure(path, QStringLiteral("entry %1 is damaged").arg(result.files[i].name));
    }
    return result;
}

} // namespace core::cab
