// Fuzz target: the highlighter's spans stay inside their line, in order and apart, for every language.
#include "scripting/ScriptHighlighter.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the language from its low two bits and the start state from the next
    // two. For example, 0x0D gives language 1 and state 3. The rest of the input is the text.
    const auto language = static_cast<scripting::ScriptLanguage>(data[0] % 4);
    int state = (data[0] >> 2) % 4;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        int end = 0;
        for (const auto& span : scripting::ScriptHighlighter::spans(language, line, state)) {
            // Each span must have a positive length, must not start before the previous span ends,
            // and must end within its line. Any overlap, disorder or overrun aborts.
            if (span.start < end || span.length <= 0 || span.start + span.length > line.size())
                std::abort();
            end = span.start + span.length;
        }
        // After each line, the state must still lie in 0..3.
        if (state < 0 || state > 3)
            std::abort();
    }
    return 0;
}
