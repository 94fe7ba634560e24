// Units, format properties and code pages shared by the RTF reader, writer and editor.
#include "platform/rtf/RtfFormat.h"

#include <QStringDecoder>

#include <cmath>

namespace rtf {
namespace {
QString g_legacyCodePage = QStringLiteral("windows-1252");
}

int pixelsToTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

QString legacyCodePage()
{
    return g_legacyCodePage;
}

bool setLegacyCodePage(const QString& name)
{
    QStringDecoder dec(name.toLatin1().constData());
    if (!dec.isValid())
        return false;
    g_legacyCodePage = name;
    return true;
}

QString codePageForCharset(int charset)
{
    switch (charset) {
    case 77: return QStringLiteral("macintosh");
    case 128: return QStringLiteral("Shift_JIS");
    case 129: return QStringLiteral("windows-949");
    case 130: return QStringLiteral("windows-1361");
    case 134: return QStringLiteral("GBK");
    case 136: return QStringLiteral("Big5");
    case 161: return QStringLiteral("windows-1253");
    case 162: return QStringLiteral("windows-1254");
    case 163: return QStringLiteral("windows-1258");
    case 177: return QStringLiteral("windows-1255");
    case 178: return QStringLiteral("windows-1256");
    case 186: return QStringLiteral("windows-1257");
    case 204: return QStringLiteral("windows-1251");
    case 222: return QStringLiteral("windows-874");
    case 238: return QStringLiteral("windows-1250");
    case 254: return QStringLiteral("IBM437");
    case 255: return QStringLiteral("IBM850");
    default: return QString();
    }
}

} // namespace rtf
