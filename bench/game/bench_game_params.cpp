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

// Every value read once in the shuffled order, summed in Sum.
template <class Sum, class Read>
void ReadAll(benchmark::State& state, Read read) {
  const Data& d = TheData();
  for (auto _ : state) {
    Sum sum = 0;
    for (int i : d.order) sum += read(d, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Sum, class Read>
void Register(const char* name, Read read) {
  benchmark::RegisterBenchmark(name, [read](benchmark::State& state) { ReadAll<Sum>(state, read); });
}

void RegisterReads() {
  Register<std::int64_t>("GetInt/vireo", [](const Data& d, int i) { return d.params.GetInt(i); });
  Register<std::int64_t>("GetInt/vector", [](const Data& d, int i) { return d.ints[i]; });
  Register<double>("GetFPoint/vireo",
                   [](const Data& d, int i) { return d.params.GetFPoint(i).x + d.params.GetFPoint(i).y; });
  Register<double>("GetFPoint/vector", [](const Data& d, int i) { return d.points[i].x + d.points[i].y; });
  Register<float>("ArrayElement/vireo", [](const Data& d, int i) { return d.params.GetArrayElement<float>(7, i); });
  Register<float>("ArrayElement/vector", [](const Data& d, int i) { return d.floats[i]; });
}

// The figure: reads per second.
std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f M reads/s", ours.itemsPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterReads();
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
