#pragma once
// The game's parameter table: every tuning number, text, position and
// per-level value, read whole from the binary "META" file and asked for by
// type and index, one index space per type. Getters are a bounds test and an
// indexed read, since draws call them by the dozen every frame; an index out
// of range gives the type's fallback.
//
// The file is outside input: every count, the string block's length and each
// array's range are checked against what is really there, and array elements
// are read only through GetArrayElement, which stays inside the array's bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

// The element type of an array descriptor, as the file stores it.
enum ParamType : std::int32_t {
  PARAM_INT = 1,
  PARAM_FLOAT = 2,
  PARAM_DOUBLE = 3,
  PARAM_BOOLEAN = 4,
  PARAM_STRING = 5,
  PARAM_POINT = 6,
  PARAM_FPOINT = 7,
  PARAM_RECT = 8,
  PARAM_FRECT = 9,
};

struct ParamArrayDesc {
  std::int32_t type = 0;
  std::int32_t first = 0;  // index into the type's table
  std::int32_t count = 0;
};

// The error hook of out-of-range reads: it does nothing, so they are silent.
inline void ReportBadParamIndex(const char* typeName, int index) {}

class ParamTestHook;

class GameParams {
 public:
  GameParams();
  ~GameParams();
  GameParams(const GameParams&) = delete;
  GameParams& operator=(const GameParams&) = delete;

  // (Re)reads the file the application names (GameAppFace::GetParamFileName);
  // shows the application's error popup and leaves the table empty on failure.
  bool Load();
  // The same from the file's bytes; on failure the table is empty and error
  // (when given) holds the popup's text after the file name.
  bool LoadFromBytes(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
  void Clear();

  int GetInt(int id) const { return InRange(id, mInts) ? mInts[id] : Bad("int", id, 0); }
  float GetFloat(int id) const { return InRange(id, mFloats) ? mFloats[id] : Bad("float", id, 0.0f); }
  double GetDouble(int id) const { return InRange(id, mDoubles) ? mDoubles[id] : Bad("double", id, 0.0); }
  bool GetBoolean(int id) const { return InRange(id, mBooleans) ? mBooleans[id] != 0 : Bad("boolean", id, false); }
  const std::wstring& GetString(int id) const {
    return InRange(id, mStrings) ? mStrings[id] : BadRef("string", id, kUnknown);
  }
  const Vireo::Point& GetPoint(int id) const {
    return InRange(id, mPoints) ? mPoints[id] : BadRef("point", id, kZeroPoint);
  }
  const Vireo::FPoint& GetFPoint(int id) const {
    return InRange(id, mFPoints) ? mFPoints[id] : BadRef("fpoint", id, kZeroFPoint);
  }
  const Vireo::Rect& GetRect(int id) const { return InRange(id, mRects) ? mRects[id] : BadRef("rect", id, kZeroRect); }
  const Vireo::FRect& GetFRect(int id) const {
    return InRange(id, mFRects) ? mFRects[id] : BadRef("frect", id, kZeroFRect);
  }

  // The array's first element inside its typed table, typed by its
  // descriptor; null for an id out of range or a descriptor that is not sound
  // (unknown type, or a range that leaves its table).
  const void* GetArray(int id) const { return InRange(id, mArrays) ? mArrays[id].bytes : Bad("array", id, nullptr); }
  // The descriptor's element count; -1 where GetArray gives null.
  int GetArraySize(int id) const { return InRange(id, mArrays) ? mArrays[id].count : Bad("array", id, -1); }

  // Element index of array as type T, read from the array's bytes in its
  // table: T may differ from the descriptor's type (a rect array read as
  // flat ints), but the element must lie wholly inside the array. Strings
  // are read only from string arrays, and string arrays only as strings.
  // Anything else gives the fallback.
  template <typename T>
  T GetArrayElement(int array, int index, T fallback = T()) const {
    if (!InRange(array, mArrays) || index < 0) return fallback;
    const ArrayView& a = mArrays[array];
    if constexpr (std::is_same_v<T, std::wstring>) {
      if (a.type != PARAM_STRING || index >= a.count) return fallback;
      return reinterpret_cast<const std::wstring*>(a.bytes)[index];
    } else {
      static_assert(std::is_trivially_copyable_v<T>, "array elements are plain values or strings");
      if (a.type == PARAM_STRING || static_cast<std::size_t>(index) >= a.byteSize / sizeof(T)) return fallback;
      const std::uint8_t* at = a.bytes + static_cast<std::size_t>(index) * sizeof(T);
      if constexpr (std::is_same_v<T, bool>) {
        return *at != 0;
      } else {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
      }
    }
  }

  // The counts of the ten tables (ints, floats, doubles, booleans, strings,
  // points, fpoints, rects, frects, arrays).
  int GetCount(int table) const;
  const ParamArrayDesc* GetArrayDesc(int id) const { return InRange(id, mArrayDescs) ? &mArrayDescs[id] : nullptr; }

  // The test hook: overrides of any parameter or array, kept across loads,
  // and resources to leave unbound.
  ParamTestHook& GetTestHook();
  // The hook when a test has made one, else null (it is never made here, so
  // the loading thread may ask).
  const ParamTestHook* ActiveTestHook() const { return mTestHook.get(); }

 private:
  friend class ParamTestHook;

  struct ArrayView {
    const std::uint8_t* bytes = nullptr;
    std::size_t byteSize = 0;
    std::int32_t type = 0;  // 0: no sound descriptor
    int count = -1;
  };

  template <typename V>
  static bool InRange(int id, const V& table) {
    return static_cast<std::size_t>(static_cast<unsigned>(id)) < table.size();
  }
  template <typename T>
  static T Bad(const char* type, int id, T fallback) {
    ReportBadParamIndex(type, id);
    return fallback;
  }
  template <typename T>
  static const T& BadRef(const char* type, int id, const T& fallback) {
    ReportBadParamIndex(type, id);
    return fallback;
  }
  // Points every array at its elements again (after a load or an override).
  void ResolveArrays();

  static const std::wstring kUnknown;
  static const Vireo::Point kZeroPoint;
  static const Vireo::FPoint kZeroFPoint;
  static const Vireo::Rect kZeroRect;
  static const Vireo::FRect kZeroFRect;

  std::vector<std::int32_t> mInts;
  std::vector<float> mFloats;
  std::vector<double> mDoubles;
  std::vector<std::uint8_t> mBooleans;
  std::vector<std::wstring> mStrings;
  std::vector<Vireo::Point> mPoints;
  std::vector<Vireo::FPoint> mFPoints;
  std::vector<Vireo::Rect> mRects;
  std::vector<Vireo::FRect> mFRects;
  std::vector<ParamArrayDesc> mArrayDescs;
  std::vector<ArrayView> mArrays;
  std::unique_ptr<ParamTestHook> mTestHook;
};

// The one parameter table, made on the first call and never destroyed (the
// game only clears it).
GameParams& GetParams();
