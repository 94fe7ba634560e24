// Cabinet archives through libgcab.
#include "core/notebook/CabArchive.h"

#include "core/CodePage.h"

#include <QFile>

// GLib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

#include <memory>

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
    QString text() const { return e ? QString::fromUtf8(e->message) : QStringLiteral("unknown error"); }
};

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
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

bool writeCabinet(const QString& path, const std::vector<Entry>& entries, QString* error, Compression compression)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    if (writeHook() && !writeHook()(path))
        return fail(QStringLiteral("the archive could not be written"));
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(static_cast<gint>(compression)));
    ErrorHolder err;
    const QDateTime now = QDateTime::currentDateTime();
    for (const Entry& entry : entries) {
        QByteArray name = entry.name.toUtf8();
        name.replace('/', '\\');
        GBytes* bytes = g_bytes_new(entry.data.constData(), static_cast<gsize>(entry.data.size()));
        GPtr<GCabFile> file(gcab_file_new_with_bytes(name.constData(), bytes));
        g_bytes_unref(bytes);
        guint32 attributes = GCAB_FILE_ATTRIBUTE_ARCH;
        if (!isAscii(name))
            attributes |= GCAB_FILE_ATTRIBUTE_NAME_IS_UTF;
        gcab_file_set_attributes(file.get(), attributes);
        const QDateTime when = (entry.modified.isValid() ? entry.modified : now).toLocalTime();
        GDateTime* dt = g_date_time_new_local(when.date().year(), when.date().month(), when.date().day(),
                                              when.time().hour(), when.time().minute(), when.time().second());
        if (dt) {
            gcab_file_set_date_time(file.get(), dt);
            g_date_time_unref(dt);
        }
        if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, &err.e))
            return fail(err.text());
    }
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &err.e))
        return fail(err.text());

    const QByteArray native = QFile::encodeName(path);
    GPtr<GFile> out(g_file_new_for_path(native.constData()));
    GPtr<GFileOutputStream> stream(g_file_replace(out.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION,
                                                  nullptr, &err.e));
    if (!stream)
        return fail(err.text());
    if (!gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(stream.get()), nullptr, nullptr, nullptr,
                                   &err.e)) {
        g_output_stream_close(G_OUTPUT_STREAM(stream.get()), nullptr, nullptr);
        return fail(err.text());
    }
    if (!g_output_stream_close(G_OUTPUT_STREAM(stream.get()), nullptr, &err.e))
        return fail(err.text());
    return true;
}

ReadResult readCabinet(const QString& path)
{
    ReadResult result;
    ErrorHolder err;
    const QByteArray native = QFile::encodeName(path);
    GPtr<GFile> in(g_file_new_for_path(native.constData()));
    GPtr<GFileInputStream> stream(g_file_read(in.get(), nullptr, &err.e));
    if (!stream) {
        result.error = path + QStringLiteral(": ") + err.text();
        return result;
    }
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    if (!gcab_cabinet_load(cabinet.get(), G_INPUT_STREAM(stream.get()), nullptr, &err.e)) {
        result.error = path + QStringLiteral(": ") + err.text();
        return result;
    }
    // A null path unpacks every file into memory.
    if (!gcab_cabinet_extract(cabinet.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &err.e)) {
        result.error = path + QStringLiteral(": ") + err.text();
        return result;
    }
    GPtrArray* folders = gcab_cabinet_get_folders(cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto* folder = static_cast<GCabFolder*>(g_ptr_array_index(folders, i));
        result.folderCompressions.push_back(gcab_folder_get_comptype(folder) & GCAB_COMPRESSION_MASK);
        GSList* files = gcab_folder_get_files(folder);
        for (GSList* f = files; f; f = f->next) {
            auto* file = static_cast<GCabFile*>(f->data);
            const QByteArray raw(gcab_file_get_name(file));
            Entry entry;
            entry.name = (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF)
                ? QString::fromUtf8(raw)
                : core::fromLegacy(raw);
            entry.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (GBytes* bytes = gcab_file_get_bytes(file)) {
                gsize size = 0;
                const void* data = g_bytes_get_data(bytes, &size);
                entry.data = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
            }
            if (entry.data.size() != static_cast<qsizetype>(gcab_file_get_size(file))) {
                g_slist_free(files);
                result.error = path + QStringLiteral(": entry %1 is damaged").arg(entry.name);
                return result;
            }
            if (GDateTime* dt = gcab_file_get_date_time(file)) {
                entry.mtime = g_date_time_to_unix(dt);
                g_date_time_unref(dt);
            }
            result.entries.push_back(std::move(entry));
        }
        g_slist_free(files);
    }
    result.ok = true;
    return result;
}

} // namespace core::cab
