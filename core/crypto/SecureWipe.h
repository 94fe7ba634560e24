// Overwriting of key material in a way the compiler cannot leave out, and key texts turned back into text.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace core::crypto {

// Fills the memory with the byte; never optimised away.
void secureFill(void* data, size_t size, uint8_t value);
inline void secureZero(void* data, size_t size)
{
    secureFill(data, size, 0);
}
// Zeroes the bytes of the array in place (its shared data too).
void secureZero(QByteArray& bytes);

// The inverse of core::keyBytes: the text whose key bytes these are. Bytes that
// keyBytes makes from UTF-8 come back from UTF-8, all others from the legacy code page.
QString textFromKeyBytes(const QByteArray& bytes);

} // namespace core::crypto
