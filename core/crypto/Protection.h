// The common base of the cipher and the hash: one coding run over buffers, streams, files and strings.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

// What a coding run does with the bytes.
enum TPAction { paEncode, paDecode, paScramble, paCalc, paWipe };

class TProtection;

// A progress report: the coding object, the bytes done and the bytes in all ((0, 0) at the end).
struct TProgressEvent {
    std::function<void(TProtection* Sender, qint64 Current, qint64 Maximal)> handler;
    // The object the handler belongs to; an event whose owner is gone is not called.
    std::weak_ptr<void> owner;
    bool hasOwner = false;

    explicit operator bool() const { return static_cast<bool>(handler); }
};

// The one process-wide progress slot, filled by the cipher manager around a file coding.
extern TProgressEvent ProgressHook;

class TProtection {
public:
    explicit TProtection(std::shared_ptr<TProtection> next = nullptr);
    virtual ~TProtection();
    TProtection(const TProtection&) = delete;
    TProtection& operator=(const TProtection&) = delete;

    virtual void BeginCoding(TPAction action);
    virtual void EndCoding(TPAction action);
    virtual void ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action);

    // Codes 'count' bytes of the source into the destination through one 4096-byte buffer;
    // a negative count takes the whole source from its start, no destination codes in place.
    // Fails when a device cannot be read or written; what was coded until then stays coded.
    virtual core::Result<> ProcessStream(QIODevice* source, QIODevice* dest, qint64 count, TPAction action);
    // Codes a file into another, or in place when both name the same file or the destination is blank.
    // Fails when a file cannot be opened, read or written.
    virtual core::Result<> ProcessFile(const QString& source, const QString& dest, TPAction action);
    // Encoding: the text's key bytes coded and written in the string format; decoding: the
    // reverse. -1 is the default format (Base64). An empty text gives an empty text. Fails for a
    // text (decoding) or a format the string format refuses.
    virtual core::Result<QString> ProcessString(const QString& text, TPAction action, int formatId = -1);
    // BeginCoding, ProcessBuffer and EndCoding (the last also when an exception passes).
    virtual qint64 ProcessBufferOnce(uint8_t* buffer, qint64 size, TPAction action);

    // One whole coding run over bytes in memory; nothing touches the disk.
    QByteArray ProcessBytes(const QByteArray& data, TPAction action);

    TProtection* next() const { return m_next.get(); }

protected:
    void reportProgress(qint64 current, qint64 maximal);

private:
    std::shared_ptr<TProtection> m_next;
};
