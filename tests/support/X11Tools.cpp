// Small helpers for tests on the private X server: running the X tools and finding and measuring windows.
#include "tests/support/X11Tools.h"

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
