// Blowfish in the stored-data mode and RIPEMD-256 over 64 MB, beside Crypto++'s Blowfish (CBC) and RIPEMD256.
#include "core/crypto/Cipher.h"
#include "core/crypto/Hash.h"

#include <benchmark/benchmark.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/ripemd.h>

#include <random>
#include <vector>

namespace {

// 64 MiB, that is 67,108,864 bytes, passed through by every benchmark in each iteration.
constexpr size_t kSize = 64u << 20;

std::vector<uint8_t>& data()
{
    // Built once on first use and shared by all benchmarks; the fixed seed gives the same bytes on
    // every run, each byte the low eight bits of one draw.
    static std::vector<uint8_t> d = [] {
        std::vector<uint8_t> v(kSize);
        std::mt19937 rng(1);
        for (auto& b : v)
            b = static_cast<uint8_t>(rng());
        return v;
    }();
    return d;
}

void Ours_Blowfish_CTS(benchmark::State& state)
{
    auto& in = data();
    std::vector<uint8_t> out(kSize);
    TCipher_Blowfish bf(QStringLiteral("benchmark key"));
    for (auto _ : state) {
        // Each iteration runs one whole coding pass, from BeginCoding to EndCoding, over the full
        // buffer.
        bf.BeginCoding(paEncode);
        bf.EncipherBuffer(in.data(), out.data(), kSize);
        bf.EndCoding(paEncode);
        benchmark::DoNotOptimize(out.data());
    }
    // Iterations times 64 MiB lets the library report throughput in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void Ours_Blowfish_CTS_Decipher(benchmark::State& state)
{
    auto& in = data();
    std::vector<uint8_t> out(kSize);
    TCipher_Blowfish bf(QStringLiteral("benchmark key"));
    for (auto _ : state) {
        bf.BeginCoding(paDecode);
        // The random input is deciphered as it stands; the output is not checked.
        bf.DecipherBuffer(in.data(), out.data(), kSize);
        bf.EndCoding(paDecode);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void CryptoPP_Blowfish_CBC(benchmark::State& state)
{
    auto& in = data();
    std::vector<uint8_t> out(kSize);
    // A 32-byte key with only its first three bytes set; the IV stays the same throughout.
    const uint8_t key[32] = {1, 2, 3};
    const uint8_t iv[8] = {};
    CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption enc(key, sizeof key, iv);
    for (auto _ : state) {
        // Resetting to the same IV each pass keeps it from chaining off the previous pass's last
        // block, so every pass does the same work.
        enc.Resynchronize(iv);
        enc.ProcessData(out.data(), in.data(), kSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void Ours_RipeMD256(benchmark::State& state)
{
    auto& in = data();
    THash_RipeMD256 hash;
    for (auto _ : state) {
        // The hash is restarted and finished in each iteration, so all 64 MiB are digested anew.
        hash.StartDigest();
        hash.AddData(in.data(), static_cast<qint64>(kSize));
        hash.FinishDigest();
        benchmark::DoNotOptimize(hash.DigestBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void CryptoPP_RipeMD256(benchmark::State& state)
{
    auto& in = data();
    CryptoPP::RIPEMD256 hash;
    uint8_t digest[32];
    for (auto _ : state) {
        // Crypto++ hashes the whole buffer in one call into the 32-byte digest.
        hash.CalculateDigest(digest, in.data(), kSize);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

} // namespace

BENCHMARK(Ours_Blowfish_CTS)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_Blowfish_CTS_Decipher)->Unit(benchmark::kMillisecond);
BENCHMARK(CryptoPP_Blowfish_CBC)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_RipeMD256)->Unit(benchmark::kMillisecond);
BENCHMARK(CryptoPP_RipeMD256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
