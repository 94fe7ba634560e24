// Reference computations on Crypto++ for the tests: the digest and the cipher mode built from its primitives.
#pragma once

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <QByteArray>

#include <cstdint>
#include <random>

namespace oracle {

// Computes the 32-byte RIPEMD-256 digest of the data in one call.
inline QByteArray ripemd256(const QByteArray& data)
{
    CryptoPP::RIPEMD256 h;
    QByteArray out(32, 0);
    h.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                      reinterpret_cast<const CryptoPP::byte*>(data.constData()), static_cast<size_t>(data.size()));
    return out;
}

// The stored-data cipher: key = digest of the key text's bytes, vector = E(FF..FF),
// C = E(P ^ F), F ^= C; a tail is XORed with E(F).
class SystemCipher {
public:
    explicit SystemCipher(const QByteArray& keyTextBytes)
    {
        // The 32-byte digest of the key text's bytes becomes the Blowfish key, so the key size is
        // 32 whatever the text length.
        const QByteArray key = ripemd256(keyTextBytes);
        m_enc.SetKey(reinterpret_cast<const CryptoPP::byte*>(key.constData()), 32);
        m_dec.SetKey(reinterpret_cast<const CryptoPP::byte*>(key.constData()), 32);
        CryptoPP::byte ff[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // The vector is the encipherment of eight FF bytes under that key.
        m_enc.ProcessBlock(ff, m_iv);
    }
    QByteArray iv() const { return QByteArray(reinterpret_cast<const char*>(m_iv), 8); }

    QByteArray encipher(const QByteArray& plain) const { return run(plain, true); }
    QByteArray decipher(const QByteArray& cipher) const { return run(cipher, false); }

private:
    QByteArray run(const QByteArray& in, bool enc) const
    {
        // The output is the same size as the input; nothing is padded.
        QByteArray out(in.size(), 0);
        CryptoPP::byte f[8];
        std::copy(m_iv, m_iv + 8, f);
        qsizetype i = 0;
        // To encipher, C = E(P ^ F). To decipher, P = D(C) ^ F. Both then XOR the ciphertext block
        // into F, so the two directions keep the same feedback.
        for (; i + 8 <= in.size(); i += 8) {
            CryptoPP::byte block[8], res[8];
            for (int k = 0; k < 8; ++k)
                block[k] = static_cast<CryptoPP::byte>(in[i + k]);
            if (enc) {
                for (int k = 0; k < 8; ++k)
                    block[k] ^= f[k];
                m_enc.ProcessBlock(block, res);
                for (int k = 0; k < 8; ++k) {
                    out[i + k] = static_cast<char>(res[k]);
                    f[k] ^= res[k];
                }
            } else {
                m_dec.ProcessBlock(block, res);
                for (int k = 0; k < 8; ++k) {
                    out[i + k] = static_cast<char>(res[k] ^ f[k]);
                    f[k] ^= block[k];
                }
            }
        }
        // A tail of 1 to 7 bytes is XORed with E(F) in both directions. For 13 bytes, one block is
        // coded first, then 5 bytes are XORed with the first 5 bytes of E(F).
        if (i < in.size()) {
            CryptoPP::byte w[8];
            m_enc.ProcessBlock(f, w);
            for (qsizetype k = 0; i + k < in.size(); ++k)
                out[i + k] = static_cast<char>(static_cast<CryptoPP::byte>(in[i + k]) ^ w[k]);
        }
        return out;
    }

    // Separate encryption and decryption objects hold the same key. m_enc also serves the vector
    // and the tail.
    CryptoPP::BlowfishEncryption m_enc;
    CryptoPP::BlowfishDecryption m_dec;
    CryptoPP::byte m_iv[8];
};

// Draws uniform bytes from the caller's generator, so a seeded test gets the same bytes every run.
inline QByteArray randomBytes(std::mt19937& rng, int n)
{
    QByteArray out(n, 0);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>(byte(rng));
    return out;
}

} // namespace oracle
