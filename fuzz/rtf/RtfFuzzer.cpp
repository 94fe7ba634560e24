// Fuzz target: any bytes through the RTF reader, the writer, the reader again and the plain-text export.
// Every table read must have a layout Qt's table operations can work on.
#include "platform/rtf/Rtf.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!rtf::exerciseCodec(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        std::abort();
    return 0;
}
