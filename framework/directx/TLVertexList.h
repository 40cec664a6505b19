#pragma once
// A list of pre-transformed vertices that keeps up to 100 inside itself and
// moves to the heap, doubling, only when it must grow: polygons, clipped
// polygons and triangle copies of the 3D path.

#include <cstring>
#include <memory>

#include "platform/d3d/D3D.h"

namespace Vireo {

class TLVertexList {
 public:
  static constexpr int kInline = 100;

  TLVertexList() = default;
  TLVertexList(const TLVertexList& other) { CopyFrom(other); }
  TLVertexList& operator=(const TLVertexList& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  void Add(const D3DTLVERTEX& v) {
    if (mCount == mCapacity) Reserve(mCapacity * 2);
    Data()[mCount++] = v;
  }
  void CopyFrom(const TLVertexList& other) {
    Reserve(other.mCount);
    std::memcpy(Data(), other.Data(), sizeof(D3DTLVERTEX) * static_cast<size_t>(other.mCount));
    mCount = other.mCount;
  }
  void Clear() { mCount = 0; }
  int Count() const { return mCount; }
  D3DTLVERTEX* Data() { return mHeap ? mHeap.get() : mInlineVertices; }
  const D3DTLVERTEX* Data() const { return mHeap ? mHeap.get() : mInlineVertices; }
  D3DTLVERTEX& operator[](int i) { return Data()[i]; }
  const D3DTLVERTEX& operator[](int i) const { return Data()[i]; }
  bool OnHeap() const { return mHeap != nullptr; }

 private:
  void Reserve(int count) {
    if (count <= mCapacity) return;
    int capacity = mCapacity;
    while (capacity < count) capacity *= 2;
    auto heap = std::make_unique<D3DTLVERTEX[]>(static_cast<size_t>(capacity));
    std::memcpy(heap.get(), Data(), sizeof(D3DTLVERTEX) * static_cast<size_t>(mCount));
    mHeap = std::move(heap);
    mCapacity = capacity;
  }

  D3DTLVERTEX mInlineVertices[kInline];
  std::unique_ptr<D3DTLVERTEX[]> mHeap;
  int mCount = 0;
  int mCapacity = kInline;
};

}  // namespace Vireo
