// Feeds one input to a language's lexer, parser and resolver.
#pragma once

#include "platform/script/Scripter.h"

#include <QString>

#include <cstddef>
#include <cstdint>

inline int fuzzScript(const char* language, const uint8_t* data, size_t size)
{
    script::Scripter s;
    s.registerAllLanguages();
    s.addModule(QStringLiteral("Fuzz"), QLatin1String(language));
    s.addCode(QStringLiteral("Fuzz"), QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    s.compile(); // success or a compile error; never a crash or a hang
    return 0;
}
