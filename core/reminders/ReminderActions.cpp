// The real system operations behind reminders: programs, printing, processes and mail here; the
// desktop's (documents, power-off, sound) as the program lends them.
#include "core/reminders/ReminderActions.h"

#include "core/Helpers.h"
#include "core/reminders/ReminderMail.h"
#include "platform/os/ProcessList.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace core::reminders {
namespace {

bool realStartProgram(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

bool realPrintFile(const QString& file)
{
    // "--" ends lp's options, so a file name beginning with '-' is taken as a file.
    return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
}

int realCloseProgram(const QString& name)
{
    QList<platform::os::ProcessEntry> list;
    platform::os::ListProcesses(list);
    // Only the letters a to z change case, as the names are compared.
    auto upper = [](QString s) {
        for (QChar& c : s) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        }
        return s;
    };
    const QString target = upper(name);
    // Only the first process whose name matches is killed. "notes" and "NOTES" match, but letters
    // outside a to z must match exactly.
    for (const platform::os::ProcessEntry& e : list) {
        if (upper(e.name) == target)
            return platform::os::KillProcess(e);
    }
    return 1;
}

DesktopServices& lentDesktop()
{
    // Keeps what was lent, so that realServices, and therefore every restore, can put it back.
    static DesktopServices desktop;
    return desktop;
}

// What stands in for the desktop's operations until the program lends them.
bool cannotOpen(const QString&)
{
    return false;
}

bool cannotPowerOff()
{
    return false;
}

Result<> cannotPlay(const QString& file)
{
    const QString text = QStringLiteral("Can't play %1: no sound player is at hand.").arg(file);
    return Failure{text, text};
}

// Whether the service is still the stand-in: only those are replaced by a lent operation, so fakes
// a test put in place stay.
template <class F, class S>
bool isStandIn(const std::function<S>& service, F standIn)
{
    const F* target = service.template target<F>();
    return target && *target == standIn;
}

ReminderServices realServices()
{
    ReminderServices s;
    s.startProgram = &realStartProgram;
    s.printFile = &realPrintFile;
    s.closeProgram = &realCloseProgram;
    s.sendMail = &sendMailMessage;
    s.programFolder = [] { return core::programFolder(); };
    const DesktopServices& desktop = lentDesktop();
    s.openDocument = desktop.openDocument ? desktop.openDocument : &cannotOpen;
    s.powerOff = desktop.powerOff ? desktop.powerOff : &cannotPowerOff;
    s.playSound = desktop.playSound ? desktop.playSound : &cannotPlay;
    return s;
}

StickerWindowHook& hookSlot()
{
    static StickerWindowHook hook;
    return hook;
}

} // namespace

ReminderServices& reminderServices()
{
    // Built once on the first call; later calls and the assignments of tests share this one
    // object.
    static ReminderServices services = realServices();
    return services;
}

void restoreReminderServices()
{
    reminderServices() = realServices();
}

void lendDesktopServices(DesktopServices desktop)
{
    ReminderServices& services = reminderServices();
    if (desktop.openDocument && isStandIn(services.openDocument, &cannotOpen))
        services.openDocument = desktop.openDocument;
    if (desktop.powerOff && isStandIn(services.powerOff, &cannotPowerOff))
        services.powerOff = desktop.powerOff;
    if (desktop.playSound && isStandIn(services.playSound, &cannotPlay))
        services.playSound = desktop.playSound;
    DesktopServices& lent = lentDesktop();
    if (desktop.openDocument)
        lent.openDocument = std::move(desktop.openDocument);
    if (desktop.powerOff)
        lent.powerOff = std::move(desktop.powerOff);
    if (desktop.playSound)
        lent.playSound = std::move(desktop.playSound);
}

void setStickerWindowHook(StickerWindowHook hook)
{
    hookSlot() = std::move(hook);
}

const StickerWindowHook& stickerWindowHook()
{
    return hookSlot();
}

bool isProgramFile(const QString& path)
{
    QFileInfo info(path);
    // A file must exist and carry the execute bit before its first bytes are read. One that cannot
    // be opened counts as a document.
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // A file shorter than four bytes reads fewer and cannot equal the ELF mark, though "#!" can
    // still match.
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

} // namespace core::reminders
