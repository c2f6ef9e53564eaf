// Loading palette files far larger than their six colours: the time of one load and how far
// it raises the peak resident memory of the process.
#include "palette/gimppalette.h"
#include "palette/palettefile.h"
#include "palette/palettefilereader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr qint64 hundredMegabytes = 100 << 20;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A file of `head` followed by `fill` up to 100 MB, written once per run.
QString bigFile(const QString &name, const QByteArray &head, char fill)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        std::abort();
    const QByteArray piece(1 << 20, fill);
    for (qint64 written = head.size(); written < hundredMegabytes; written += piece.size()) {
        if (file.write(piece) != piece.size())
            std::abort();
    }
    return path;
}

// A field of /proc/self/status in kilobytes.
long statusKilobytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return 0;
}

// Resets the peak resident memory to what is resident now.
void resetPeak()
{
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

void loadBigFile(benchmark::State &state, const QString &path, PaletteReader reader, bool readable)
{
    long growth = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKilobytes("VmRSS");
        const auto result = readPaletteFile(path, reader);
        growth = std::max(growth, statusKilobytes("VmHWM") - before);
        if (std::holds_alternative<pigmora::PaletteColors>(result) != readable)
            state.SkipWithError("the file did not read as expected");
        benchmark::DoNotOptimize(result);
    }
    state.counters["peak_growth"] = benchmark::Counter(
        static_cast<double>(growth) * 1024, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void BM_SixLinesThenHundredMegabytesOfBlankLines(benchmark::State &state)
{
    const QByteArray head = "clRed\r\nclLime\r\nclBlue\r\n$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n";
    loadBigFile(state, bigFile(QStringLiteral("blank-lines.plt"), head, '\n'), pigmora::readPalette, true);
}
BENCHMARK(BM_SixLinesThenHundredMegabytesOfBlankLines)->Unit(benchmark::kMillisecond);

void BM_SixGimpRowsThenHundredMegabytesOfBlankLines(benchmark::State &state)
{
    const QByteArray head = "GIMP Palette\nName: big\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n13 14 15\n16 17 18\n";
    loadBigFile(state, bigFile(QStringLiteral("blank-lines.gpl"), head, '\n'), pigmora::readGimpPalette, true);
}
BENCHMARK(BM_SixGimpRowsThenHundredMegabytesOfBlankLines)->Unit(benchmark::kMillisecond);

void BM_OneLineOfHundredMegabytes(benchmark::State &state)
{
    loadBigFile(state, bigFile(QStringLiteral("one-line.plt"), QByteArray(), '7'), pigmora::readPalette, false);
}
BENCHMARK(BM_OneLineOfHundredMegabytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
