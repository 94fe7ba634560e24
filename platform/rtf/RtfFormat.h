// Units, format properties and code pages shared by the RTF reader, writer and editor.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

namespace rtf {

// RTF measures in twips (1/1440 inch); the document lays out in pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;
inline double twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
int pixelsToTwips(double pixels);

// Properties a picture's QTextImageFormat carries so that it is written back as it came.
enum PictureProperty {
    // The picture's bytes as stored (PNG, JPEG or any other kind): QByteArray.
    PictureBytes = QTextFormat::UserProperty + 0x5210,
    // The RTF keyword of the picture's kind ("pngblip", "jpegblip", "emfblip", "wmetafile8", ...): QString.
    PictureKind,
    // The picture's own size in its kind's units (\picw, \pich): int.
    PictureNativeWidth,
    PictureNativeHeight,
};

// The code page that RTF text in the "ANSI" character set falls back to when the file names none
// ("windows-1252" unless the program sets another). An unknown name is refused.
QString legacyCodePage();
bool setLegacyCodePage(const QString& name);

// The code page name for an RTF \fcharset value, or an empty text for "use the document's code page".
QString codePageForCharset(int charset);

} // namespace rtf
