// The parameter table's getters against indexing a std::vector of the same
// values, in the same run: GetInt, GetFPoint and the array accessor, each
// reading 4,096 values in a shuffled order. Goal: at most 1.5 times the
// vector's time (a ratio of 0.67 or more in the table).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "game/services/GameParams.h"
#include "tools/metawriter/MetaSource.h"

namespace {

constexpr int kCount = 4096;

struct Data {
  GameParams params;
  std::vector<std::int32_t> ints;
  std::vector<Vireo::FPoint> points;
  std::vector<float> floats;
  std::vector<int> order;

  Data() {
    MetaSource::Table table;
    MetaSource::Entry array;
    array.type = MetaSource::Float;
    array.isArray = true;
    array.index = 7;
    std::uint32_t state = 12345;
    for (int i = 0; i < kCount; ++i) {
      state = state * 214013u + 2531011u;
      const int value = static_cast<int>(state >> 16);
      table.entries.push_back({MetaSource::Int, i, false, {{{double(value)}, {}}}, "", 0});
      table.entries.push_back({MetaSource::FPoint, i, false, {{{value * 0.5, -value * 0.25}, {}}}, "", 0});
      array.values.push_back({{value * 0.125}, {}});
      ints.push_back(value);
      points.push_back({value * 0.5, -value * 0.25});
      floats.push_back(static_cast<float>(value * 0.125));
      order.push_back(static_cast<int>((i * 2654435761u) % kCount));
    }
    table.entries.push_back(array);
    const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
    params.LoadFromBytes(bytes.data(), bytes.size());
  }
};

const Data& TheData() {
  static const Data data;
  return data;
}

void BM_GetInt(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int i : d.order) sum += d.params.GetInt(i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GetInt)->Name("GetInt/vireo");

void BM_GetInt_vector(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int i : d.order) sum += d.ints[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GetInt_vector)->Name("GetInt/vector");

void BM_GetFPoint(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    double sum = 0;
    for (int i : d.order) sum += d.params.GetFPoint(i).x + d.params.GetFPoint(i).y;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GetFPoint)->Name("GetFPoint/vireo");

void BM_GetFPoint_vector(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    double sum = 0;
    for (int i : d.order) sum += d.points[i].x + d.points[i].y;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GetFPoint_vector)->Name("GetFPoint/vector");

void BM_ArrayElement(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    float sum = 0;
    for (int i : d.order) sum += d.params.GetArrayElement<float>(7, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ArrayElement)->Name("ArrayElement/vireo");

void BM_ArrayElement_vector(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    float sum = 0;
    for (int i : d.order) sum += d.floats[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ArrayElement_vector)->Name("ArrayElement/vector");

// The figure: reads per second.
std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f M reads/s", ours.itemsPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
