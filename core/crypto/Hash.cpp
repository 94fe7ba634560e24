// MD4-family block buffering and padding, the MD4 and RIPEMD-256 compressions.
#include "core/crypto/Hash.h"

#include "core/CodePage.h"
#include "core/crypto/SecureWipe.h"
#include "core/crypto/StringFormat.h"

#include <cstring>
#include <utility>

namespace {

// Only called with shifts from 3 to 19, never 0 or 32, so both shift counts stay inside the 32-bit
// width.
inline uint32_t rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Builds the word from bytes, least significant first, so the result does not depend on the host
// byte order.
inline uint32_t loadLE(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// Splits one 64-byte block into the 16 message words x[0..15] that every step below indexes.
inline void loadBlock(const uint8_t* block, uint32_t x[16])
{
    for (int i = 0; i < 16; ++i)
        x[i] = loadLE(block + 4 * i);
}

// The factory each classInfo stores in its create pointer, so a class record alone can build an
// object of its class with the given protection.
template <class T>
std::unique_ptr<THash> make(std::shared_ptr<TProtection> protection)
{
    return std::make_unique<T>(std::move(protection));
}

} // namespace

// --- THash ----------------------------------------------------------------------------------------

THash::THash(std::shared_ptr<TProtection> protection) : TProtection(std::move(protection)) {}

THash::~THash() = default;

const THashClassInfo& THash::classInfo()
{
    // The base record has digest size 0, and the base DigestBytes is null, so Digest() on a plain
    // THash returns an empty array.
    static const THashClassInfo info{"THash", 0, &make<THash>};
    return info;
}

QByteArray THash::Digest() const
{
    const uint8_t* bytes = DigestBytes();
    if (!bytes)
        return QByteArray();
    // Copies DigestSize bytes, 16 for MD4 and 32 for RIPEMD-256; the content only means something
    // after FinishDigest.
    return QByteArray(reinterpret_cast<const char*>(bytes), DigestSize());
}

core::Result<QString> THash::DigestText(THashClass cls, const QString& text, std::shared_ptr<TProtection> protection,
                                        int formatId)
{
    if (!cls)
        cls = DefaultHashClass();
    std::unique_ptr<THash> hash = cls->create(std::move(protection));
    // The key bytes and then the raw digest are zeroed as soon as they are no longer needed, so
    // only the formatted text leaves the method; a formatting failure is returned as it is.
    QByteArray bytes = core::keyBytes(text);
    hash->StartDigest();
    hash->AddData(bytes.constData(), bytes.size());
    hash->FinishDigest();
    core::crypto::secureZero(bytes);
    QByteArray digest = hash->Digest();
    core::Result<QString> result = BytesToText(digest, formatId);
    core::crypto::secureZero(digest);
    return result;
}

QByteArray THash::DigestOf(THashClass cls, const QByteArray& bytes)
{
    if (!cls)
        cls = DefaultHashClass();
    // Unlike DigestText, nothing is wiped here: the input stays with the caller and the returned
    // copy is not zeroed.
    std::unique_ptr<THash> hash = cls->create(nullptr);
    hash->StartDigest();
    hash->AddData(bytes.constData(), bytes.size());
    hash->FinishDigest();
    return hash->Digest();
}

void THash::BeginCoding(TPAction action)
{
    // Restarting the digest before the base setup and hashing each buffer before the base handling
    // sees it means the digest covers the bytes exactly as they were given.
    StartDigest();
    TProtection::BeginCoding(action);
}

void THash::ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action)
{
    AddData(buffer, size);
    TProtection::ProcessBuffer(buffer, size, action);
}

void THash::EndCoding(TPAction action)
{
    // Finished before the base ends the run, so the digest is ready once the run is over.
    FinishDigest();
    TProtection::EndCoding(action);
}

// --- THash_MD4 ------------------------------------------------------------------------------------

THash_MD4::THash_MD4(std::shared_ptr<TProtection> protection) : THash(std::move(protection))
{
    // Zero-filled so the arrays have defined content even before the first StartDigest.
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_h, 0, sizeof m_h);
    std::memset(m_digest, 0, sizeof m_digest);
}

THash_MD4::~THash_MD4()
{
    // Wipes the digest, the chaining words and any buffered input, so none of the hashed data
    // stays in freed memory.
    core::crypto::secureZero(m_digest, sizeof m_digest);
    core::crypto::secureZero(m_h, sizeof m_h);
    core::crypto::secureZero(m_buffer, sizeof m_buffer);
}

const THashClassInfo& THash_MD4::classInfo()
{
    static const THashClassInfo info{"THash_MD4", 16, &make<THash_MD4>};
    return info;
}

void THash_MD4::StartDigest()
{
    // Clears all ten state words and sets the first four; a descendant needing more words sets
    // them after calling this. m_count counts input bytes and restarts at zero.
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_h, 0, sizeof m_h);
    m_h[0] = 0x67452301u;
    m_h[1] = 0xEFCDAB89u;
    m_h[2] = 0x98BADCFEu;
    m_h[3] = 0x10325476u;
    m_count = 0;
}

void THash_MD4::AddData(const void* data, qint64 count)
{
    // A zero or negative count leaves the state unchanged.
    if (count <= 0)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    size_t n = static_cast<size_t>(count);
    // m_count holds the byte total, so its remainder modulo 64 is how many bytes already wait in
    // m_buffer.
    const size_t k = static_cast<size_t>(m_count % 64);
    m_count += n;
    // With 60 bytes buffered and 10 new, 4 bytes complete the block, which is transformed, and the
    // other 6 are buffered below; with 60 buffered and 3 new, the bytes are only appended.
    if (k > 0) {
        if (n < 64 - k) {
            std::memcpy(m_buffer + k, in, n);
            return;
        }
        std::memcpy(m_buffer + k, in, 64 - k);
        TransformBlock(m_buffer);
        in += 64 - k;
        n -= 64 - k;
    }
    // Whole blocks are transformed straight from the input without a copy.
    while (n >= 64) {
        TransformBlock(in);
        in += 64;
        n -= 64;
    }
    // A remainder of under 64 bytes waits in the buffer for the next AddData or for FinishDigest.
    if (n > 0)
        std::memcpy(m_buffer, in, n);
}

void THash_MD4::FinishDigest()
{
    size_t k = static_cast<size_t>(m_count % 64);
    m_buffer[k++] = 0x80;
    // The last 8 bytes of a block take the length. With 55 buffered bytes the marker makes k 56
    // and the length still fits; with 56 or more, the block is zero-padded and transformed, and
    // the length goes into a fresh zeroed block.
    if (k > 56) {
        std::memset(m_buffer + k, 0, 64 - k);
        TransformBlock(m_buffer);
        k = 0;
    }
    std::memset(m_buffer + k, 0, 64 - k);
    // The message length in bits, written least significant byte first into bytes 56 to 63.
    const uint64_t bits = m_count * 8;
    for (int i = 0; i < 8; ++i)
        m_buffer[56 + i] = static_cast<uint8_t>(bits >> (8 * i));
    TransformBlock(m_buffer);
    core::crypto::secureZero(m_buffer, sizeof m_buffer);
    // DigestSize decides how many chaining words are written out: 4 for MD4's 16 bytes, 8 for
    // RIPEMD-256's 32 bytes, each least significant byte first, so descendants reuse this method
    // unchanged.
    const int words = DigestSize() / 4;
    for (int i = 0; i < words; ++i)
        for (int b = 0; b < 4; ++b)
            m_digest[4 * i + b] = static_cast<uint8_t>(m_h[i] >> (8 * b));
}

const uint8_t* THash_MD4::DigestBytes() const
{
    return m_digest;
}

// One step adds the round function of the other three registers, the message word and the constant
// to the first register, then rotates it left by s; callers rotate the register roles so that each
// step updates a different register.
#define STEP(f, a, b, c, d, x, k, s) a = rol(a + f(b, c, d) + (x) + (k), s)

void THash_MD4::TransformBlock(const uint8_t* block)
{
    auto F = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); };
    auto G = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); };
    auto H = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
    uint32_t x[16];
    loadBlock(block, x);
    uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3];
    // Round one takes the words in order 0 to 15, with no added constant.
    for (int i = 0; i < 16; i += 4) {
        STEP(F, a, b, c, d, x[i], 0, 3);
        STEP(F, d, a, b, c, x[i + 1], 0, 7);
        STEP(F, c, d, a, b, x[i + 2], 0, 11);
        STEP(F, b, c, d, a, x[i + 3], 0, 19);
    }
    // Round two walks the words by column: 0, 4, 8, 12, then 1, 5, 9, 13, and so on.
    for (int i = 0; i < 4; ++i) {
        STEP(G, a, b, c, d, x[i], 0x5A827999u, 3);
        STEP(G, d, a, b, c, x[i + 4], 0x5A827999u, 5);
        STEP(G, c, d, a, b, x[i + 8], 0x5A827999u, 9);
        STEP(G, b, c, d, a, x[i + 12], 0x5A827999u, 13);
    }
    // The outer order 0, 2, 1, 3 with offsets 0, 8, 4, 12 gives the word order 0, 8, 4, 12, 2, 10,
    // 6, 14, 1, 9, 5, 13, 3, 11, 7, 15.
    static constexpr int order3[4] = {0, 2, 1, 3};
    for (int i : order3) {
        STEP(H, a, b, c, d, x[i], 0x6ED9EBA1u, 3);
        STEP(H, d, a, b, c, x[i + 8], 0x6ED9EBA1u, 9);
        STEP(H, c, d, a, b, x[i + 4], 0x6ED9EBA1u, 11);
        STEP(H, b, c, d, a, x[i + 12], 0x6ED9EBA1u, 15);
    }
    // The block result is added into the chaining words, wrapping modulo 2^32, so every block
    // builds on the ones before it.
    m_h[0] += a;
    m_h[1] += b;
    m_h[2] += c;
    m_h[3] += d;
    core::crypto::secureZero(x, sizeof x);
}

// --- THash_RipeMD256 ------------------------------------------------------------------------------

THash_RipeMD256::THash_RipeMD256(std::shared_ptr<TProtection> protection) : THash_MD4(std::move(protection)) {}

const THashClassInfo& THash_RipeMD256::classInfo()
{
    static const THashClassInfo info{"THash_RipeMD256", 32, &make<THash_RipeMD256>};
    return info;
}

void THash_RipeMD256::StartDigest()
{
    THash_MD4::StartDigest();
    // Set after the base call because the base clears all of m_h; these four words start the
    // second line.
    m_h[4] = 0x76543210u;
    m_h[5] = 0xFEDCBA98u;
    m_h[6] = 0x89ABCDEFu;
    m_h[7] = 0x01234567u;
}

// F1 is the plain XOR; F2 takes y where x has a 1 bit and z elsewhere; F3 is (x or not y) xor z;
// F4 takes x where z has a 1 bit and y elsewhere.
#define F1(x, y, z) ((x) ^ (y) ^ (z))
#define F2(x, y, z) ((((y) ^ (z)) & (x)) ^ (z))
#define F3(x, y, z) (((x) | ~(y)) ^ (z))
#define F4(x, y, z) ((((x) ^ (y)) & (z)) ^ (y))

void THash_RipeMD256::TransformBlock(const uint8_t* block)
{
    // Two lines run over the same 16 words: the left on a to d from m_h[0..3], the right on aa to
    // dd from m_h[4..7], each with its own word order, shifts and constants, and with the round
    // functions in opposite order.
    uint32_t x[16];
    loadBlock(block, x);
    uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3];
    uint32_t aa = m_h[4], bb = m_h[5], cc = m_h[6], dd = m_h[7];
    // Left and right steps alternate; each step touches only its own line's registers, so the
    // alternation does not change the result.
    STEP(F1, a, b, c, d, x[0], 0, 11);
    STEP(F4, aa, bb, cc, dd, x[5], 0x50A28BE6u, 8);
    STEP(F1, d, a, b, c, x[1], 0, 14);
    STEP(F4, dd, aa, bb, cc, x[14], 0x50A28BE6u, 9);
    STEP(F1, c, d, a, b, x[2], 0, 15);
    STEP(F4, cc, dd, aa, bb, x[7], 0x50A28BE6u, 9);
    STEP(F1, b, c, d, a, x[3], 0, 12);
    STEP(F4, bb, cc, dd, aa, x[0], 0x50A28BE6u, 11);
    STEP(F1, a, b, c, d, x[4], 0, 5);
    STEP(F4, aa, bb, cc, dd, x[9], 0x50A28BE6u, 13);
    STEP(F1, d, a, b, c, x[5], 0, 8);
    STEP(F4, dd, aa, bb, cc, x[2], 0x50A28BE6u, 15);
    STEP(F1, c, d, a, b, x[6], 0, 7);
    STEP(F4, cc, dd, aa, bb, x[11], 0x50A28BE6u, 15);
    STEP(F1, b, c, d, a, x[7], 0, 9);
    STEP(F4, bb, cc, dd, aa, x[4], 0x50A28BE6u, 5);
    STEP(F1, a, b, c, d, x[8], 0, 11);
    STEP(F4, aa, bb, cc, dd, x[13], 0x50A28BE6u, 7);
    STEP(F1, d, a, b, c, x[9], 0, 13);
    STEP(F4, dd, aa, bb, cc, x[6], 0x50A28BE6u, 7);
    STEP(F1, c, d, a, b, x[10], 0, 14);
    STEP(F4, cc, dd, aa, bb, x[15], 0x50A28BE6u, 8);
    STEP(F1, b, c, d, a, x[11], 0, 15);
    STEP(F4, bb, cc, dd, aa, x[8], 0x50A28BE6u, 11);
    STEP(F1, a, b, c, d, x[12], 0, 6);
    STEP(F4, aa, bb, cc, dd, x[1], 0x50A28BE6u, 14);
    STEP(F1, d, a, b, c, x[13], 0, 7);
    STEP(F4, dd, aa, bb, cc, x[10], 0x50A28BE6u, 14);
    STEP(F1, c, d, a, b, x[14], 0, 9);
    STEP(F4, cc, dd, aa, bb, x[3], 0x50A28BE6u, 12);
    STEP(F1, b, c, d, a, x[15], 0, 8);
    STEP(F4, bb, cc, dd, aa, x[12], 0x50A28BE6u, 6);
    // After each round one register is exchanged between the lines, a, then b, then c, then d;
    // these swaps are the only way data passes between the two lines.
    std::swap(a, aa);
    STEP(F2, a, b, c, d, x[7], 0x5A827999u, 7);
    STEP(F3, aa, bb, cc, dd, x[6], 0x5C4DD124u, 9);
    STEP(F2, d, a, b, c, x[4], 0x5A827999u, 6);
    STEP(F3, dd, aa, bb, cc, x[11], 0x5C4DD124u, 13);
    STEP(F2, c, d, a, b, x[13], 0x5A827999u, 8);
    STEP(F3, cc, dd, aa, bb, x[3], 0x5C4DD124u, 15);
    STEP(F2, b, c, d, a, x[1], 0x5A827999u, 13);
    STEP(F3, bb, cc, dd, aa, x[7], 0x5C4DD124u, 7);
    STEP(F2, a, b, c, d, x[10], 0x5A827999u, 11);
    STEP(F3, aa, bb, cc, dd, x[0], 0x5C4DD124u, 12);
    STEP(F2, d, a, b, c, x[6], 0x5A827999u, 9);
    STEP(F3, dd, aa, bb, cc, x[13], 0x5C4DD124u, 8);
    STEP(F2, c, d, a, b, x[15], 0x5A827999u, 7);
    STEP(F3, cc, dd, aa, bb, x[5], 0x5C4DD124u, 9);
    STEP(F2, b, c, d, a, x[3], 0x5A827999u, 15);
    STEP(F3, bb, cc, dd, aa, x[10], 0x5C4DD124u, 11);
    STEP(F2, a, b, c, d, x[12], 0x5A827999u, 7);
    STEP(F3, aa, bb, cc, dd, x[14], 0x5C4DD124u, 7);
    STEP(F2, d, a, b, c, x[0], 0x5A827999u, 12);
    STEP(F3, dd, aa, bb, cc, x[15], 0x5C4DD124u, 7);
    STEP(F2, c, d, a, b, x[9], 0x5A827999u, 15);
    STEP(F3, cc, dd, aa, bb, x[8], 0x5C4DD124u, 12);
    STEP(F2, b, c, d, a, x[5], 0x5A827999u, 9);
    STEP(F3, bb, cc, dd, aa, x[12], 0x5C4DD124u, 7);
    STEP(F2, a, b, c, d, x[2], 0x5A827999u, 11);
    STEP(F3, aa, bb, cc, dd, x[4], 0x5C4DD124u, 6);
    STEP(F2, d, a, b, c, x[14], 0x5A827999u, 7);
    STEP(F3, dd, aa, bb, cc, x[9], 0x5C4DD124u, 15);
    STEP(F2, c, d, a, b, x[11], 0x5A827999u, 13);
    STEP(F3, cc, dd, aa, bb, x[1], 0x5C4DD124u, 13);
    STEP(F2, b, c, d, a, x[8], 0x5A827999u, 12);
    STEP(F3, bb, cc, dd, aa, x[2], 0x5C4DD124u, 11);
    std::swap(b, bb);
    STEP(F3, a, b, c, d, x[3], 0x6ED9EBA1u, 11);
    STEP(F2, aa, bb, cc, dd, x[15], 0x6D703EF3u, 9);
    STEP(F3, d, a, b, c, x[10], 0x6ED9EBA1u, 13);
    STEP(F2, dd, aa, bb, cc, x[5], 0x6D703EF3u, 7);
    STEP(F3, c, d, a, b, x[14], 0x6ED9EBA1u, 6);
    STEP(F2, cc, dd, aa, bb, x[1], 0x6D703EF3u, 15);
    STEP(F3, b, c, d, a, x[4], 0x6ED9EBA1u, 7);
    STEP(F2, bb, cc, dd, aa, x[3], 0x6D703EF3u, 11);
    STEP(F3, a, b, c, d, x[9], 0x6ED9EBA1u, 14);
    STEP(F2, aa, bb, cc, dd, x[7], 0x6D703EF3u, 8);
    STEP(F3, d, a, b, c, x[15], 0x6ED9EBA1u, 9);
    STEP(F2, dd, aa, bb, cc, x[14], 0x6D703EF3u, 6);
    STEP(F3, c, d, a, b, x[8], 0x6ED9EBA1u, 13);
    STEP(F2, cc, dd, aa, bb, x[6], 0x6D703EF3u, 6);
    STEP(F3, b, c, d, a, x[1], 0x6ED9EBA1u, 15);
    STEP(F2, bb, cc, dd, aa, x[9], 0x6D703EF3u, 14);
    STEP(F3, a, b, c, d, x[2], 0x6ED9EBA1u, 14);
    STEP(F2, aa, bb, cc, dd, x[11], 0x6D703EF3u, 12);
    STEP(F3, d, a, b, c, x[7], 0x6ED9EBA1u, 8);
    STEP(F2, dd, aa, bb, cc, x[8], 0x6D703EF3u, 13);
    STEP(F3, c, d, a, b, x[0], 0x6ED9EBA1u, 13);
    STEP(F2, cc, dd, aa, bb, x[12], 0x6D703EF3u, 5);
    STEP(F3, b, c, d, a, x[6], 0x6ED9EBA1u, 6);
    STEP(F2, bb, cc, dd, aa, x[2], 0x6D703EF3u, 14);
    STEP(F3, a, b, c, d, x[13], 0x6ED9EBA1u, 5);
    STEP(F2, aa, bb, cc, dd, x[10], 0x6D703EF3u, 13);
    STEP(F3, d, a, b, c, x[11], 0x6ED9EBA1u, 12);
    STEP(F2, dd, aa, bb, cc, x[0], 0x6D703EF3u, 13);
    STEP(F3, c, d, a, b, x[5], 0x6ED9EBA1u, 7);
    STEP(F2, cc, dd, aa, bb, x[4], 0x6D703EF3u, 7);
    STEP(F3, b, c, d, a, x[12], 0x6ED9EBA1u, 5);
    STEP(F2, bb, cc, dd, aa, x[13], 0x6D703EF3u, 5);
    std::swap(c, cc);
    STEP(F4, a, b, c, d, x[1], 0x8F1BBCDCu, 11);
    STEP(F1, aa, bb, cc, dd, x[8], 0, 15);
    STEP(F4, d, a, b, c, x[9], 0x8F1BBCDCu, 12);
    STEP(F1, dd, aa, bb, cc, x[6], 0, 5);
    STEP(F4, c, d, a, b, x[11], 0x8F1BBCDCu, 14);
    STEP(F1, cc, dd, aa, bb, x[4], 0, 8);
    STEP(F4, b, c, d, a, x[10], 0x8F1BBCDCu, 15);
    STEP(F1, bb, cc, dd, aa, x[1], 0, 11);
    STEP(F4, a, b, c, d, x[0], 0x8F1BBCDCu, 14);
    STEP(F1, aa, bb, cc, dd, x[3], 0, 14);
    STEP(F4, d, a, b, c, x[8], 0x8F1BBCDCu, 15);
    STEP(F1, dd, aa, bb, cc, x[11], 0, 14);
    STEP(F4, c, d, a, b, x[12], 0x8F1BBCDCu, 9);
    STEP(F1, cc, dd, aa, bb, x[15], 0, 6);
    STEP(F4, b, c, d, a, x[4], 0x8F1BBCDCu, 8);
    STEP(F1, bb, cc, dd, aa, x[0], 0, 14);
    STEP(F4, a, b, c, d, x[13], 0x8F1BBCDCu, 9);
    STEP(F1, aa, bb, cc, dd, x[5], 0, 6);
    STEP(F4, d, a, b, c, x[3], 0x8F1BBCDCu, 14);
    STEP(F1, dd, aa, bb, cc, x[12], 0, 9);
    STEP(F4, c, d, a, b, x[7], 0x8F1BBCDCu, 5);
    STEP(F1, cc, dd, aa, bb, x[2], 0, 12);
    STEP(F4, b, c, d, a, x[15], 0x8F1BBCDCu, 6);
    STEP(F1, bb, cc, dd, aa, x[13], 0, 9);
    STEP(F4, a, b, c, d, x[14], 0x8F1BBCDCu, 8);
    STEP(F1, aa, bb, cc, dd, x[9], 0, 12);
    STEP(F4, d, a, b, c, x[5], 0x8F1BBCDCu, 6);
    STEP(F1, dd, aa, bb, cc, x[7], 0, 5);
    STEP(F4, c, d, a, b, x[6], 0x8F1BBCDCu, 5);
    STEP(F1, cc, dd, aa, bb, x[10], 0, 15);
    STEP(F4, b, c, d, a, x[2], 0x8F1BBCDCu, 12);
    STEP(F1, bb, cc, dd, aa, x[14], 0, 8);
    std::swap(d, dd);
    // Each line is added back into its own four words with no cross-combining, giving the eight
    // words of the 256-bit digest.
    m_h[0] += a;
    m_h[1] += b;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += aa;
    m_h[5] += bb;
    m_h[6] += cc;
    m_h[7] += dd;
    core::crypto::secureZero(x, sizeof x);
}

#undef F1
#undef F2
#undef F3
#undef F4
#undef STEP

// --- registry -------------------------------------------------------------------------------------

const std::vector<THashRegistration>& HashRegistry()
{
    // lookUp returns the first match, so the registry order decides which entry wins a shared
    // name; both entries carry "Hash" as the type text that Description puts before the bit count.
    static const std::vector<THashRegistration> registry = {
        {&THash_MD4::classInfo(), QStringLiteral("Message Digest 4"), QStringLiteral("Hash")},
        {&THash_RipeMD256::classInfo(), QStringLiteral("Ripe Message Digest 256"), QStringLiteral("Hash")},
    };
    return registry;
}

THashClass DefaultHashClass()
{
    // Taken wherever a null hash class is passed or read, including DigestText, DigestOf and
    // THashManager.
    return &THash_RipeMD256::classInfo();
}
