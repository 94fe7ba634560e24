// Fuzz target: a script project file of any content loads or is refused, without a crash.
#include "core/Error.h"
#include "platform/prompts/Prompts.h"
#include "scripting/PaxProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    // Runs once per process. It turns off prompts and writes a one-sub unit file, so a fuzzed
    // project that names unit.pb finds a real file.
    static const bool quiet = [] {
        // The project's messages are noted, not shown.
        prompts::Prompts::setUnattended(true);
        QFile unit(dir.filePath(QStringLiteral("unit.pb")));
        if (unit.open(QIODevice::WriteOnly))
            unit.write("Sub U\r\nEnd Sub\r\n");
        return true;
    }();
    (void)quiet;
    const QString fileName = dir.filePath(QStringLiteral("fuzz.pax"));
    QFile file(fileName);
    // Every run reuses the same file name, and Truncate drops the previous input's bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    scripting::TpaxProject project(fileName);
    // A refused project may throw core::Error, which counts as a normal outcome. Other exceptions
    // are not caught.
    try {
        if (project.LoadProject(fileName)) {
            // Reads each loaded unit's lines, so a unit that loaded in a broken state is touched
            // at least once.
            for (int i = 0; i < project.UnitCount(); ++i)
                (void)project.Unit(i)->Lines.size();
        }
    } catch (const core::Error&) {
    }
    // Clears the items and takes the noted prompts, so that nothing carries over into the next
    // run.
    project.ClearItems();
    (void)prompts::Prompts::takeAsked();
    return 0;
}
