// Reading, writing and plain-text export of a 1 MB text-heavy RTF and a 5 MB RTF with pictures,
// printed beside "unrtf --text" on the same files in the same run.
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfFormat.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cstdio>

namespace {

// The pool mixes in German, French and Cyrillic words, so the generated RTF has to carry
// characters outside ASCII.
const char* const kWords[] = {"meeting", "notes", "reminder", "project", "garden", "invoice", "Größe", "café",
                              "Привет", "tomorrow", "the", "a", "of", "and", "to", "schedule", "review", "draft"};

// Joins the chosen words with single spaces and ends with a period, so words = 3 gives something
// like "the garden draft." and words = 0 gives just ".".
QString sentence(QRandomGenerator& rng, int words)
{
    QString s;
    for (int i = 0; i < words; ++i) {
        if (i)
            s += u' ';
        s += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
    }
    return s + u'.';
}

// A text-heavy note: formatted paragraphs, lists and a small table now and then, until the RTF is about that big.
QByteArray textHeavyRtf(qsizetype bytes)
{
    // A fixed seed makes every run build the same document, so the RTF size and the timings can be
    // compared between runs.
    QRandomGenerator rng(42);
    QTextDocument doc;
    QTextCursor c(&doc);
    int n = 0;
    QByteArray rtf;
    // The whole document is written out again after each batch of 50 paragraphs, and the loop
    // stops once the output reaches bytes. The result is therefore at least bytes and can
    // overshoot by up to one batch. This cost falls before any timing starts.
    while (rtf.size() < bytes) {
        for (int k = 0; k < 50; ++k, ++n) {
            QTextCharFormat plain;
            plain.setFontFamilies({"Arial"});
            plain.setFontPointSize(10);
            QTextCharFormat bold = plain;
            bold.setFontWeight(QFont::Bold);
            QTextCharFormat link = plain;
            link.setAnchor(true);
            link.setAnchorHref("https://example.com/" + QString::number(n));
            link.setForeground(Qt::blue);
            c.insertBlock(QTextBlockFormat(), plain);
            c.insertText(sentence(rng, 12), plain);
            c.insertText(" " + sentence(rng, 3) + " ", bold);
            c.insertText("link", link);
            c.insertText(" " + sentence(rng, 20), plain);
            // Every tenth paragraph (n = 0, 10, 20, …) is followed by a four-item list. n % 20 is
            // nonzero for n = 10 and 30, which get discs, while n = 0 and 20 get decimal numbers.
            if (n % 10 == 0) {
                QTextListFormat lf;
                lf.setStyle(n % 20 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
                c.insertBlock(QTextBlockFormat(), plain);
                c.createList(lf);
                for (int i = 0; i < 4; ++i) {
                    if (i)
                        c.insertBlock();
                    c.insertText(sentence(rng, 6), plain);
                }
                c.insertBlock(QTextBlockFormat(), plain);
            }
            // Every 25th paragraph gets a 3×3 table, so n = 0 and n = 50 get both a list and a
            // table.
            if (n % 25 == 0) {
                QTextTable* t = c.insertTable(3, 3);
                for (int r = 0; r < 3; ++r)
                    for (int col = 0; col < 3; ++col)
                        t->cellAt(r, col).firstCursorPosition().insertText(sentence(rng, 3), plain);
                // lastCursorPosition lies inside the last cell. Moving to the next block puts the
                // cursor after the table, so the following paragraphs do not land in that cell.
                c = t->lastCursorPosition();
                c.movePosition(QTextCursor::NextBlock);
            }
        }
        rtf = rtf::writeRtf(&doc);
    }
    return rtf;
}

// Notes with pictures: text with PNG and JPEG pictures of noise (they do not compress), about that big.
QByteArray picturesRtf(qsizetype bytes)
{
    QRandomGenerator rng(7);
    QTextDocument doc;
    QTextCursor c(&doc);
    int n = 0;
    QByteArray rtf;
    while (rtf.size() < bytes) {
        for (int k = 0; k < 10; ++k, ++n) {
            c.insertText(sentence(rng, 40));
            QImage img(160, 120, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, rng.generate() | 0xFF000000);
            QByteArray encoded;
            QBuffer buf(&encoded);
            buf.open(QIODevice::WriteOnly);
            // Odd n gives a JPEG and even n a PNG, so the two kinds alternate.
            const bool jpeg = n % 2;
            img.save(&buf, jpeg ? "JPEG" : "PNG");
            const QString name = QString("bench:%1").arg(n);
            // The decoded image is registered under the same name the image format refers to. The
            // encoded bytes travel separately on the format.
            doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
            QTextImageFormat f;
            f.setName(name);
            f.setProperty(rtf::PictureBytes, encoded);
            f.setProperty(rtf::PictureKind, jpeg ? "jpegblip" : "pngblip");
            c.insertImage(f);
            c.insertBlock();
        }
        rtf = rtf::writeRtf(&doc);
    }
    return rtf;
}

// Holds the RTF in memory for the in-process benchmarks and the path of its copy on disk, which
// unrtf reads.
struct Sample
{
    QByteArray rtf;
    QString path;
};

// Points at main's temporary folder, so the sample files exist only while main runs.
QTemporaryDir* g_dir = nullptr;
// Index 0 is the text sample and 1 the pictures sample, matching the benchmark argument.
Sample g_samples[2];

void read(benchmark::State& state)
{
    const Sample& s = g_samples[state.range(0)];
    for (auto _ : state) {
        QTextDocument doc;
        rtf::readRtf(s.rtf, &doc);
        // Using the character count keeps the parsed document from being optimised away.
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}

void write(benchmark::State& state)
{
    const Sample& s = g_samples[state.range(0)];
    // The document is parsed once outside the loop, so only writing is timed. Bytes processed
    // still counts the input RTF size.
    QTextDocument doc;
    rtf::readRtf(s.rtf, &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::writeRtf(&doc).size());
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}

// What the search does with every note: the RTF bytes to plain text.
void plainText(benchmark::State& state)
{
    const Sample& s = g_samples[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::rtfToPlainText(s.rtf, 500).size());
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}

void unrtfText(benchmark::State& state)
{
    const Sample& s = g_samples[state.range(0)];
    for (auto _ : state) {
        QProcess p;
        // Each iteration starts a fresh process, so process start-up is part of every timing.
        p.start("unrtf", {"--nopict", "--text", s.path});
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}

} // namespace

// Argument 0: 1 MB of text; 1: 5 MB with pictures.
BENCHMARK(read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(plainText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Real time is used because the work runs in a child process, whose processor time this process
// does not see.
BENCHMARK(unrtfText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // Samples are built before the benchmarks run, so generation is not timed: 1 << 20 is
    // 1,048,576 bytes and 5 << 20 is 5,242,880.
    g_samples[0].rtf = textHeavyRtf(1 << 20);
    g_samples[1].rtf = picturesRtf(5 << 20);
    const char* names[] = {"text-1MB.rtf", "pictures-5MB.rtf"};
    for (int i = 0; i < 2; ++i) {
        g_samples[i].path = dir.filePath(names[i]);
        QFile f(g_samples[i].path);
        f.open(QIODevice::WriteOnly);
        f.write(g_samples[i].rtf);
        // The actual size is printed because the generators overshoot their target.
        std::printf("%s: %lld bytes\n", names[i], static_cast<long long>(g_samples[i].rtf.size()));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
