// Small helpers for tests on the private X server: running the X tools, finding and measuring windows,
// and waiting for the state a step needs.
#include "tests/support/X11Tools.h"

#include "tests/support/ProgramFolder.h"

#include <QProcess>

namespace x11_support {

QString tool(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList findWindows(const QString& namePattern)
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString waitForWindow(const QString& namePattern, int timeoutMs)
{
    QStringList found;
    testing_support::waitUntil([&] { return !(found = findWindows(namePattern)).isEmpty(); }, timeoutMs);
    return found.isEmpty() ? QString() : found.first();
}

bool waitForNoWindow(const QString& namePattern, int timeoutMs)
{
    return testing_support::waitUntil([&] { return findWindows(namePattern).isEmpty(); }, timeoutMs);
}

QString focusedWindow()
{
    // Without -f xdotool climbs from the focus window to the client window that carries it.
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
}

bool activate(const QString& window, int timeoutMs)
{
    if (window.isEmpty())
        return false;
    // Without --sync: xdotool's own wait gives up silently, the wait below does not.
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    QString focused;
    if (testing_support::waitUntil([&] { return (focused = focusedWindow()) == window; }, timeoutMs))
        return true;
    const auto name = [](const QString& w) { return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}); };
    qWarning("window %s (\"%s\") did not get the focus; %s (\"%s\") has it; active: %s", qPrintable(window),
             qPrintable(name(window)), qPrintable(focused), qPrintable(name(focused)),
             qPrintable(tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})));
    return false;
}

bool sendKeys(const QString& window, const QStringList& keys)
{
    if (!activate(window))
        return false;
    tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
    return true;
}

QRect windowGeometry(const QString& window)
{
    const QString out = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&](const QString& label) {
        const int at = out.indexOf(label);
        return at < 0 ? -1 : out.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return QRect(number(QStringLiteral("Absolute upper-left X:")), number(QStringLiteral("Absolute upper-left Y:")),
                 number(QStringLiteral("Width:")), number(QStringLiteral("Height:")));
}

} // namespace x11_support
