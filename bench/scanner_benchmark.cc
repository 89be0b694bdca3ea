// Micro-benchmarks of the line reader and the scanner, in lines per second,
// over a definition file held in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/checksum.h"
#include "memory_file_system.h"
#include "scanner/line_reader.h"
#include "scanner/plain_line.h"
#include "scanner/scanner.h"

namespace brixnel {
namespace {

constexpr int kLines = 100000;

const std::string& Input() {
  static const std::string input = [] {
    std::string text = "[SWITCHES]\r\n";
    for (int i = 0; i < kLines; ++i) {
      if (i == kLines / 3) text += "[FLATS]\r\n";
      if (i == 2 * kLines / 3) text += "[TEXTURES]\r\n";
      if (i % 1000 == 999) text += "# block\r\n";
      std::string name = "NM" + std::to_string(10000 + i % 90000);
      text += std::to_string(i % 32) + " " + name + "A " + name + "B\r\n";
    }
    return text;
  }();
  return input;
}

void BM_LineReader(benchmark::State& state) {
  MemoryFileSystem fs;
  fs.SetInput("in", Input());
  int64_t pieces = 0;
  for (auto _ : state) {
    auto source = fs.OpenInput("in").value();
    LineReader reader(source.get());
    std::string_view text;
    while (reader.Next(&text) == LineReader::Result::kPiece) {
      benchmark::DoNotOptimize(text.data());
      ++pieces;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(pieces),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineReader);

// The checksum, as the readers take it: in updates of bytes that are in
// the cache (just copied into a buffer), of 64 KiB (the line reader's own
// blocks, with 16-byte vectors) and of 128 KiB (the read-ahead's, with
// 32-byte vectors where the machine has them).
void BM_Checksum(benchmark::State& state) {
  const size_t block_size = static_cast<size_t>(state.range(0));
  constexpr int kBlocks = 32;
  std::string block = Input();
  while (block.size() < block_size) block += block;
  block.resize(block_size);
  for (auto _ : state) {
    Checksum checksum;
    for (int i = 0; i < kBlocks; ++i) checksum.Update(block.data(), block_size);
    benchmark::DoNotOptimize(checksum.Value());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks *
                          static_cast<int64_t>(block_size));
}
BENCHMARK(BM_Checksum)->Arg(64 * 1024)->Arg(128 * 1024);

// The marking of plain data lines that a check's read-ahead does, in the
// read-ahead's blocks of 128 KiB; lines per second.
void BM_MarkPlainDataLines(benchmark::State& state) {
  constexpr size_t kBlock = 128 * 1024;
  const std::string& input = Input();
  std::vector<uint64_t> marks(kBlock / 64);
  int64_t lines = 0;
  const int64_t lines_per_pass =
      static_cast<int64_t>(std::count(input.begin(), input.end(), '\n'));
  for (auto _ : state) {
    for (size_t at = 0; at < input.size(); at += kBlock) {
      MarkPlainDataLines(input.data() + at, std::min(kBlock, input.size() - at),
                         marks.data());
      benchmark::DoNotOptimize(marks.data());
    }
    lines += lines_per_pass;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarkPlainDataLines);

// One pass of the scanner. With `split`, every data line is split, as a pass
// does for its own sections; without, lines are only classified, as a pass
// does for the other sections.
void BM_Scanner(benchmark::State& state, bool split) {
  MemoryFileSystem fs;
  fs.SetInput("in", Input());
  int64_t lines = 0;
  for (auto _ : state) {
    auto source = fs.OpenInput("in").value();
    LineScanner scanner(source.get(), "in");
    DataLine data;
    LineScanner::Result result;
    while ((result = scanner.Next()) != LineScanner::Result::kEnd) {
      if (split && result == LineScanner::Result::kDataLine) {
        if (!scanner.SplitDataLine(&data).ok()) break;
        benchmark::DoNotOptimize(data);
      }
      ++lines;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Scanner, SplitAll, true);
BENCHMARK_CAPTURE(BM_Scanner, ClassifyOnly, false);

}  // namespace
}  // namespace brixnel

BENCHMARK_MAIN();
