// Arbitrary bytes as the parameter file: loaded or refused, and every getter
// and the array accessor stay inside what was loaded.

#include <cstddef>
#include <cstdint>

#include "game/services/GameParams.h"

namespace {

// Volatile, so the compiler has to keep the reads whose results end here.
volatile long long gSink = 0;
void Use(long long v) { gSink = gSink ^ v; }
// Takes in only whether v is nonzero: converting a NaN or a huge double to an integer would be
// undefined.
void Use(double v) { gSink = gSink ^ (v != 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameParams params;
  if (!params.LoadFromBytes(data, size)) return 0;
  // Begins at -1 to try an id below the table; the upper ids are there for files that hold fewer
  // entries.
  for (int id = -1; id < 64; ++id) {
    Use(static_cast<long long>(params.GetInt(id)));
    Use(static_cast<double>(params.GetFloat(id)));
    Use(params.GetDouble(id));
    Use(static_cast<long long>(params.GetBoolean(id)));
    Use(static_cast<long long>(params.GetString(id).size()));
    Use(static_cast<long long>(params.GetPoint(id).x));
    Use(params.GetFPoint(id).y);
    Use(static_cast<long long>(params.GetRect(id).height));
    Use(params.GetFRect(id).width);
    Use(static_cast<long long>(params.GetArraySize(id)));
    // Indices get the same treatment, from -1 up. Each element is asked for as five types,
    // whatever type the array was loaded with, so mismatches are covered too.
    for (int i = -1; i < 8; ++i) {
      Use(static_cast<long long>(params.GetArrayElement<std::int32_t>(id, i)));
      Use(static_cast<long long>(params.GetArrayElement<bool>(id, i)));
      Use(params.GetArrayElement<double>(id, i));
      Use(params.GetArrayElement<Vireo::FRect>(id, i).x);
      Use(static_cast<long long>(params.GetArrayElement<std::wstring>(id, i).size()));
    }
  }
  return 0;
}
