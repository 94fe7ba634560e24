// The block cipher base (key set-up, vector, feedback modes, wiping) and Blowfish.
#include "core/crypto/Cipher.h"

#include "core/CodePage.h"
#include "core/crypto/BlowfishTables.h"
#include "core/crypto/SecureWipe.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads four bytes as one big-endian word, so the first byte becomes the high byte; the Blowfish
// block functions use it to split an 8-byte block into its left and right halves.
inline uint32_t loadBE(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16)
           | (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void storeBE(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Each byte is read before it is written, so dst may be the same memory as a or b; the mode code
// relies on this for feedback ^= block.
inline void xorBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] ^ b[i];
}

} // namespace

// --- TCipher --------------------------------------------------------------------------------------

TCipher::TCipher(const TCipherClassInfo& cls, std::shared_ptr<TProtection> protection)
    : TProtection(std::move(protection)),
      m_class(&cls),
      m_hashClass(DefaultHashClass()),
      m_maxKeySize(cls.maxKeySize),
      m_blockSize(cls.blockSize),
      m_keyStateSize(cls.keyStateSize),
      m_buffer(static_cast<size_t>(cls.blockSize)),
      m_vector(static_cast<size_t>(cls.blockSize)),
      m_feedback(static_cast<size_t>(cls.blockSize)),
      m_state(static_cast<size_t>((cls.keyStateSize + 3) / 4))
{
    // The buffers are already sized from the class info, so this fills them and leaves the cipher
    // unkeyed; every coding call throws until Init, InitKey or SetIV runs.
    WipeState();
}

TCipher::~TCipher()
{
    WipeState();
}

const TCipherClassInfo& TCipher::classInfo()
{
    static const TCipherClassInfo info{"TCipher", 0, 0, 0, nullptr};
    return info;
}

void TCipher::SetFlag(int flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

void TCipher::SetIV(const uint8_t* iv)
{
    // With a null iv the current vector is enciphered under the new key. After Init that vector is
    // the all-0xFF fill left by WipeState, so a null iv always gives the same vector for the same
    // key.
    if (iv)
        std::memcpy(m_vector.data(), iv, m_vector.size());
    else
        EncipherBlock(m_vector.data());
    std::memcpy(m_feedback.data(), m_vector.data(), m_feedback.size());
    SetFlag(InitializedFlag, true);
}

int TCipher::CheckKeySize(int length)
{
    SetFlag(InitializedFlag, false);
    WipeState();
    // The length is clamped before the check. For Blowfish, 70 becomes 56, while -3 becomes 0 and
    // throws code 2, after the state has already been wiped.
    if (length < 0)
        length = 0;
    if (length > m_maxKeySize)
        length = m_maxKeySize;
    if (length == 0)
        throw ECipherException(2, QStringLiteral("Length from Encryptionkey is invalid.\r\nKeysize for %1 must be to %2-%3 bytes")
                                      .arg(className())
                                      .arg(0)
                                      .arg(m_maxKeySize));
    return length;
}

void TCipher::Init(const uint8_t* key, int length, const uint8_t* iv)
{
    CheckKeySize(length);
    SetIV(iv);
}

void TCipher::InitKey(const QString& keyText, const uint8_t* iv)
{
    QByteArray bytes = core::keyBytes(keyText);
    // The key text's bytes are zeroed on both the normal and the throwing path, so no copy of them
    // outlives this call.
    try {
        InitKeyBytes(bytes, iv);
    } catch (...) {
        core::crypto::secureZero(bytes);
        throw;
    }
    core::crypto::secureZero(bytes);
}

void TCipher::InitKeyBytes(const QByteArray& keyTextBytes, const uint8_t* iv)
{
    THash* hash = Hash();
    hash->StartDigest();
    hash->AddData(keyTextBytes.constData(), keyTextBytes.size());
    hash->FinishDigest();
    uint8_t* digest = const_cast<uint8_t*>(hash->DigestBytes());
    const int size = hash->DigestSize();
    // The key is the digest cut to the cipher's maximum. A 32-byte digest gives Blowfish a 32-byte
    // key, and a digest over 56 bytes is cut to 56.
    Init(digest, std::min(m_maxKeySize, size), iv);
    // The hash object keeps no key in clear.
    EncipherBuffer(digest, digest, static_cast<size_t>(size));
    // Enciphering the digest moved the feedback on, and this puts the vector back into it so the
    // next coding starts where a fresh Init would.
    ResetFeedback();
}

void TCipher::ResetFeedback()
{
    // When the feedback has moved away from the vector, its last value is kept in the work buffer
    // and the vector becomes the feedback again. When the two already match, nothing changes.
    if (m_vector != m_feedback) {
        std::memcpy(m_buffer.data(), m_feedback.data(), m_buffer.size());
        std::memcpy(m_feedback.data(), m_vector.data(), m_feedback.size());
    }
}

void TCipher::WipeState()
{
    using core::crypto::secureFill;
    SetFlag(InitializedFlag, false);
    const size_t stateBytes = m_state.size() * sizeof(uint32_t);
    // Every buffer and the key state are overwritten twice with alternating patterns. Afterwards
    // the vector and feedback hold 0xFF bytes and the work buffer and key state hold zeros.
    for (uint8_t value : {uint8_t(0xAA), uint8_t(0x55)}) {
        secureFill(m_vector.data(), m_vector.size(), value);
        secureFill(m_feedback.data(), m_feedback.size(), value);
        secureFill(m_buffer.data(), m_buffer.size(), value);
        secureFill(m_state.data(), stateBytes, value);
    }
    secureFill(m_vector.data(), m_vector.size(), 0xFF);
    secureFill(m_feedback.data(), m_feedback.size(), 0xFF);
    secureFill(m_buffer.data(), m_buffer.size(), 0);
    secureFill(m_state.data(), stateBytes, 0);
}

void TCipher::CheckInitialized() const
{
    if (!(m_flags & InitializedFlag))
        throw ECipherException(3, QStringLiteral("%1 is not initialized call Init() or InitKey() before.").arg(className()));
}

void TCipher::refuseMode() const
{
    throw ECipherException(4, QStringLiteral("%1 does not offer the cipher mode %2.").arg(className()).arg(int(m_mode)));
}

void TCipher::EncipherBuffer(const uint8_t* source, uint8_t* dest, size_t count)
{
    CheckInitialized();
    if (m_mode != cmCTS && m_mode != cmCBC && m_mode != cmECB)
        refuseMode();
    const size_t bs = m_feedback.size();
    uint8_t* f = m_feedback.data();
    uint8_t* w = m_buffer.data();
    // Whole blocks first. For 20 bytes with 8-byte blocks, two blocks go through the loop and 4
    // bytes are left for the tail below. In cmCTS the feedback absorbs each cipher block by XOR,
    // in cmCBC it is replaced by it, and cmECB leaves it untouched.
    while (count >= bs) {
        switch (m_mode) {
        case cmCTS:
            xorBytes(w, source, f, bs);
            EncipherBlock(w);
            xorBytes(f, f, w, bs);
            break;
        case cmCBC:
            xorBytes(w, source, f, bs);
            EncipherBlock(w);
            std::memcpy(f, w, bs);
            break;
        default:
            std::memcpy(w, source, bs);
            EncipherBlock(w);
            break;
        }
        std::memcpy(dest, w, bs);
        source += bs;
        dest += bs;
        count -= bs;
    }
    // A short tail is XORed with the enciphered feedback instead of being block-coded, so the
    // output keeps the input's length. The feedback then absorbs that keystream, and
    // DecipherBuffer does the same steps so the tail round-trips.
    if (count > 0) {
        std::memcpy(w, f, bs);
        EncipherBlock(w);
        xorBytes(dest, source, w, count);
        xorBytes(f, f, w, bs);
    }
}

void TCipher::DecipherBuffer(const uint8_t* source, uint8_t* dest, size_t count)
{
    CheckInitialized();
    if (m_mode != cmCTS && m_mode != cmCBC && m_mode != cmECB)
        refuseMode();
    const size_t bs = m_feedback.size();
    uint8_t* f = m_feedback.data();
    uint8_t* w = m_buffer.data();
    std::vector<uint8_t> c(bs);
    while (count >= bs) {
        // The cipher block is copied before dest is written, because source and dest may be the
        // same memory and the feedback update needs the original ciphertext.
        std::memcpy(c.data(), source, bs);
        std::memcpy(w, source, bs);
        DecipherBlock(w);
        switch (m_mode) {
        case cmCTS:
            xorBytes(dest, w, f, bs);
            xorBytes(f, f, c.data(), bs);
            break;
        case cmCBC:
            xorBytes(dest, w, f, bs);
            std::memcpy(f, c.data(), bs);
            break;
        default:
            std::memcpy(dest, w, bs);
            break;
        }
        source += bs;
        dest += bs;
        count -= bs;
    }
    if (count > 0) {
        std::memcpy(w, f, bs);
        EncipherBlock(w);
        xorBytes(dest, source, w, count);
        xorBytes(f, f, w, bs);
    }
}

void TCipher::SetHashClass(THashClass cls)
{
    if (!cls)
        cls = DefaultHashClass();
    if (cls == m_hashClass)
        return;
    // Dropping the hash object makes Hash() build one of the new class on its next call. Setting
    // the class already in use keeps the existing object.
    m_hash.reset();
    m_hashClass = cls;
}

THash* TCipher::Hash()
{
    if (!m_hash)
        m_hash = m_hashClass->create(nullptr);
    return m_hash.get();
}

QByteArray TCipher::Vector() const
{
    return QByteArray(reinterpret_cast<const char*>(m_vector.data()), static_cast<qsizetype>(m_vector.size()));
}

QByteArray TCipher::Feedback() const
{
    return QByteArray(reinterpret_cast<const char*>(m_feedback.data()), static_cast<qsizetype>(m_feedback.size()));
}

void TCipher::BeginCoding(TPAction action)
{
    // An unkeyed cipher throws here, before the base class begins its own steps.
    CheckInitialized();
    ResetFeedback();
    TProtection::BeginCoding(action);
}

void TCipher::EndCoding(TPAction action)
{
    TProtection::EndCoding(action);
    ResetFeedback();
}

void TCipher::ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action)
{
    // The base step runs after deciphering and before enciphering, so decoding undoes the two
    // steps of encoding in the reverse order.
    if (action == paDecode) {
        DecipherBuffer(buffer, buffer, static_cast<size_t>(size));
        TProtection::ProcessBuffer(buffer, size, action);
    } else if (action == paEncode) {
        TProtection::ProcessBuffer(buffer, size, action);
        EncipherBuffer(buffer, buffer, static_cast<size_t>(size));
    } else {
        TProtection::ProcessBuffer(buffer, size, action);
    }
}

// --- TCipher_Blowfish -----------------------------------------------------------------------------
// Key state: the four S-boxes (256 words each), then the 18-word P-array.

namespace {

// The key state is 4168 bytes, that is 1042 words: the 1024 S-box words first, then the 18 P-array
// words starting at this offset.
constexpr int kPOffset = 1024;

std::unique_ptr<TCipher> makeBlowfish(const QString& keyText, std::shared_ptr<TProtection> protection)
{
    return std::make_unique<TCipher_Blowfish>(keyText, std::move(protection));
}

} // namespace

TCipher_Blowfish::TCipher_Blowfish(const QString& keyText, std::shared_ptr<TProtection> protection)
    : TCipher(classInfo(), std::move(protection))
{
    if (!keyText.isEmpty())
        InitKey(keyText, nullptr);
}

const TCipherClassInfo& TCipher_Blowfish::classInfo()
{
    static const TCipherClassInfo info{"TCipher_Blowfish", 8, 56, 4168, &makeBlowfish};
    return info;
}

// The round function: the four bytes of x, high byte first, each index one of the four 256-word
// S-boxes in the key state.
#define BF_F(x) (((s[(x) >> 24] + s[256 + (((x) >> 16) & 0xFF)]) ^ s[512 + (((x) >> 8) & 0xFF)]) + s[768 + ((x) & 0xFF)])

inline void TCipher_Blowfish::encrypt(uint32_t& left, uint32_t& right) const
{
    const uint32_t* s = keyWords();
    const uint32_t* p = s + kPOffset;
    uint32_t l = left ^ p[0];
    uint32_t r = right;
// Each expansion of the macro is two rounds, one on each half, so eight expansions give sixteen
// rounds. p[0] is applied before them, p[17] after them, and the halves come out swapped.
#define BF_ROUND(i) r ^= BF_F(l) ^ p[i]; l ^= BF_F(r) ^ p[(i) + 1]
    BF_ROUND(1); BF_ROUND(3); BF_ROUND(5); BF_ROUND(7); BF_ROUND(9); BF_ROUND(11); BF_ROUND(13); BF_ROUND(15);
#undef BF_ROUND
    left = r ^ p[17];
    right = l;
}

inline void TCipher_Blowfish::decrypt(uint32_t& left, uint32_t& right) const
{
    const uint32_t* s = keyWords();
    const uint32_t* p = s + kPOffset;
    uint32_t l = left ^ p[17];
    uint32_t r = right;
// Decryption runs the same rounds with the P-array taken from p[17] down to p[0].
#define BF_ROUND(i) r ^= BF_F(l) ^ p[i]; l ^= BF_F(r) ^ p[(i) - 1]
    BF_ROUND(16); BF_ROUND(14); BF_ROUND(12); BF_ROUND(10); BF_ROUND(8); BF_ROUND(6); BF_ROUND(4); BF_ROUND(2);
#undef BF_ROUND
    left = r ^ p[0];
    right = l;
}

#undef BF_F

void TCipher_Blowfish::Init(const uint8_t* key, int length, const uint8_t* iv)
{
    length = CheckKeySize(length);
    uint32_t* s = keyWords();
    uint32_t* p = s + kPOffset;
    std::memcpy(s, core::crypto::kBlowfishInitS, sizeof core::crypto::kBlowfishInitS);
    std::memcpy(p, core::crypto::kBlowfishInitP, sizeof core::crypto::kBlowfishInitP);
    int j = 0;
    // Key bytes are taken cyclically, four per P word, high byte first. With a 5-byte key k0..k4,
    // P0 is XORed with k0k1k2k3 and P1 with k4k0k1k2.
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | key[(j + k) % length];
        p[i] ^= word;
        j = (j + 4) % length;
    }
    // Starting from an all-zero block, each encryption's output replaces the next pair of P words
    // and then the next pair of S words. Each step uses the tables changed so far, which makes 9 +
    // 512 = 521 encryptions in all.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        encrypt(l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (int i = 0; i < 1024; i += 2) {
        encrypt(l, r);
        s[i] = l;
        s[i + 1] = r;
    }
    l = r = 0;
    // The work buffer is cleared before SetIV; a null iv then enciphers the wiped vector under the
    // finished key.
    core::crypto::secureZero(workBuffer(), static_cast<size_t>(BlockSize()));
    SetIV(iv);
}

void TCipher_Blowfish::EncipherBlock(uint8_t* block)
{
    uint32_t l = loadBE(block), r = loadBE(block + 4);
    encrypt(l, r);
    storeBE(block, l);
    storeBE(block + 4, r);
}

void TCipher_Blowfish::DecipherBlock(uint8_t* block)
{
    uint32_t l = loadBE(block), r = loadBE(block + 4);
    decrypt(l, r);
    storeBE(block, l);
    storeBE(block + 4, r);
}

// The last, short block of the stored-data mode, the same both ways: the feedback
// enciphered once more is laid over the bytes; the new feedback is kept.
void TCipher_Blowfish::finishStoredMode(const uint8_t* source, uint8_t* dest, size_t count, uint32_t fl, uint32_t fr)
{
    // This tail rule matches the base class's, so a Blowfish stream and a base-coded stream agree
    // on their last partial block.
    if (count > 0) {
        uint32_t l = fl, r = fr;
        encrypt(l, r);
        uint8_t* w = workBuffer();
        storeBE(w, l);
        storeBE(w + 4, r);
        xorBytes(dest, source, w, count);
        fl ^= l;
        fr ^= r;
    }
    uint8_t* f = feedback();
    storeBE(f, fl);
    storeBE(f + 4, fr);
}

void TCipher_Blowfish::EncipherBuffer(const uint8_t* source, uint8_t* dest, size_t count)
{
    // Only cmCTS takes this word-based path; the other modes go through the base, which checks the
    // key and refuses the modes it does not offer.
    if (Mode() != cmCTS) {
        TCipher::EncipherBuffer(source, dest, count);
        return;
    }
    CheckInitialized();
    uint8_t* f = feedback();
    uint32_t fl = loadBE(f), fr = loadBE(f + 4);
    // This is the same cmCTS rule as the base, with the feedback kept in two words and written
    // back only once, by finishStoredMode. That write-back also happens when the count is below
    // one block.
    while (count >= 8) {
        uint32_t l = loadBE(source) ^ fl, r = loadBE(source + 4) ^ fr;
        encrypt(l, r);
        storeBE(dest, l);
        storeBE(dest + 4, r);
        fl ^= l;
        fr ^= r;
        source += 8;
        dest += 8;
        count -= 8;
    }
    finishStoredMode(source, dest, count, fl, fr);
}

void TCipher_Blowfish::DecipherBuffer(const uint8_t* source, uint8_t* dest, size_t count)
{
    if (Mode() != cmCTS) {
        TCipher::DecipherBuffer(source, dest, count);
        return;
    }
    CheckInitialized();
    uint8_t* f = feedback();
    uint32_t fl = loadBE(f), fr = loadBE(f + 4);
    while (count >= 8) {
        // The ciphertext halves are read before dest is written, since coding may happen in place
        // and the feedback needs them.
        const uint32_t cl = loadBE(source), cr = loadBE(source + 4);
        uint32_t l = cl, r = cr;
        decrypt(l, r);
        storeBE(dest, l ^ fl);
        storeBE(dest + 4, r ^ fr);
        fl ^= cl;
        fr ^= cr;
        source += 8;
        dest += 8;
        count -= 8;
    }
    finishStoredMode(source, dest, count, fl, fr);
}

// --- registry -------------------------------------------------------------------------------------

const std::vector<TCipherRegistration>& CipherRegistry()
{
    // Only Blowfish is registered; it is also what DefaultCipherClass returns.
    static const std::vector<TCipherRegistration> registry = {
        {&TCipher_Blowfish::classInfo(), QStringLiteral("Blowfish"), QString()},
    };
    return registry;
}

TCipherClass DefaultCipherClass()
{
    return &TCipher_Blowfish::classInfo();
}
