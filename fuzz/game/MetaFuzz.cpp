// Arbitrary bytes as the parameter file: loaded or refused, and every getter
// and the array accessor stay inside what was loaded.

#include <cstddef>
#include <cstdint>

#include "game/app/GameParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameParams params;
  if (!params.LoadFromBytes(data, size)) return 0;
  volatile long long sink = 0;
  for (int id = -1; id < 64; ++id) {
    sink += params.GetInt(id) + static_cast<long long>(params.GetFloat(id)) + params.GetBoolean(id);
    sink += static_cast<long long>(params.GetString(id).size()) + params.GetRect(id).width;
    sink += static_cast<long long>(params.GetFRect(id).height) + params.GetPoint(id).x;
    sink += params.GetArraySize(id);
    for (int i = -1; i < 8; ++i) {
      sink += params.GetArrayElement<std::int32_t>(id, i) + params.GetArrayElement<bool>(id, i);
      sink += static_cast<long long>(params.GetArrayElement<double>(id, i) != 0);
      sink += params.GetArrayElement<Vireo::FRect>(id, i).x != 0;
      sink += static_cast<long long>(params.GetArrayElement<std::wstring>(id, i).size());
    }
  }
  return 0;
}
