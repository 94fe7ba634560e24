// Fuzz target: any bytes through the RTF reader, the writer, the reader again and the plain-text export.
#include "platform/rtf/Rtf.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rtf::exerciseCodec(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
