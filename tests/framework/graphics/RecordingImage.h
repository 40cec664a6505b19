/*
 * Turns each drawing call into a line of text: the overrides format their arguments with the small
 * static helpers and pass the result to Log, which appends it to mCalls. Lines stay in call order
 * and tests can compare them as whole strings, so spacing, field order and optional trailing words
 * are all part of the format. Source images are looked at only for their tag, which has to be set
 * before the call that should show it.
 */
#pragma once
// A destination image that draws nothing and logs every drawing call with its
// arguments, one line per call, so tests can read what the drawing context
// asked of the image.

#include <cstdio>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

namespace Vireo::test {

class RecordingImage : public Image {
 public:
  // Nothing here empties the list, so a test that checks several steps has to clear it between
  // them.
  std::vector<std::string> mCalls;

  RecordingImage(int width, int height) {
    mWidth = width;
    mHeight = height;
  }

  // Source images are named in the log by this tag.
  static std::string Name(const Image* image) {
    // A null image logs as "null", a tagged recording image as its tag, and all others as "img".
    // The cast yields null for other image types, so rec is tested before its tag is read.
    if (!image) return "null";
    const auto* rec = dynamic_cast<const RecordingImage*>(image);
    return rec && !rec->mTag.empty() ? rec->mTag : "img";
  }
  std::string mTag;

  static std::string R(const Rect& r) { return Fmt("[%d,%d,%d,%d]", r.x, r.y, r.width, r.height); }
  // The value is padded to eight hex digits, so 0xff prints as 000000ff; the cast supplies the
  // unsigned type that %x expects.
  static std::string C(const Color& c) { return Fmt("%08x", static_cast<unsigned>(c.ToInt())); }
  // %g keeps six significant digits and drops trailing zeros: 2.0 logs as 2 and 39.5 as 39.5.
  // Smaller differences do not show.
  static std::string F(double v) { return Fmt("%g", v); }

  template <typename... Args>
  static std::string Fmt(const char* format, Args... args) {
    // snprintf cuts longer text at 255 characters and still terminates it. The arguments go
    // through C varargs, so they must match the format and cannot be std::string; long lines are
    // joined from short pieces instead.
    char text[256];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
  }

  void Log(std::string line) { mCalls.push_back(std::move(line)); }

  // Of the geometry only the point count is logged, and the result is true whatever the arguments.
  bool PolyFill(const Point*, int count, const Rect*, const Color& c, int mode, int tx, int ty, bool) override {
    Log("PolyFill " + std::to_string(count) + " " + C(c) + " " + std::to_string(mode));
    return true;
  }
  void FillRect(const Rect& r, const Color& c, int mode) override {
    Log("FillRect " + R(r) + " " + C(c) + " " + std::to_string(mode));
  }
  void DrawRect(const Rect& r, const Color& c, int mode) override {
    Log("DrawRect " + R(r) + " " + C(c) + " " + std::to_string(mode));
  }
  void ClearRect(const Rect& r) override { Log("ClearRect " + R(r)); }
  void DrawLine(double x1, double y1, double x2, double y2, const Color& c, int mode) override {
    Log("DrawLine " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2) + " " + C(c) + " " + std::to_string(mode));
  }
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& c, int mode) override {
    Log("DrawLineAA " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2) + " " + C(c) + " " + std::to_string(mode));
  }
  void Blt(Image* src, int x, int y, const Rect& s, const Color& c, int mode) override {
    Log("Blt " + Name(src) + " " + std::to_string(x) + "," + std::to_string(y) + " " + R(s) + " " + C(c) + " " +
        std::to_string(mode));
  }
  // The clip follows its label without a space, as in clip[0,0,200,100].
  void BltF(Image* src, float x, float y, const Rect& s, const Rect& clip, const Color& c, int mode) override {
    Log("BltF " + Name(src) + " " + F(x) + "," + F(y) + " " + R(s) + " clip" + R(clip) + " " + C(c) + " " +
        std::to_string(mode));
  }
  void BltRotated(Image* src, float x, float y, const Rect& s, const Rect& clip, const Color& c, int mode, double angle,
                  float cx, float cy) override {
    Log("BltRotated " + Name(src) + " " + F(x) + "," + F(y) + " " + R(s) + " clip" + R(clip) + " " + C(c) + " " +
        std::to_string(mode) + " a" + F(angle) + " c" + F(cx) + "," + F(cy));
  }
  // The word fast appears only when the flag is set; otherwise the line ends with the mode.
  void StretchBlt(Image* src, const Rect& d, const Rect& s, const Rect& clip, const Color& c, int mode,
                  bool fast) override {
    Log("StretchBlt " + Name(src) + " " + R(d) + " " + R(s) + " clip" + R(clip) + " " + C(c) + " " +
        std::to_string(mode) + (fast ? " fast" : ""));
  }
  // Only the first two rows of the matrix are logged, and the source rectangle comes after the
  // mode, unlike in the other calls.
  void BltMatrix(Image* src, float x, float y, const Matrix3x3& m, const Rect& clip, const Color& c, int mode,
                 const Rect& s, bool blend) override {
    Log("BltMatrix " + Name(src) + " " + F(x) + "," + F(y) + " m" + F(m.m00) + "," + F(m.m01) + "," + F(m.m02) + "," +
        F(m.m10) + "," + F(m.m11) + "," + F(m.m12) + " clip" + R(clip) + " " + C(c) + " " + std::to_string(mode) + " " +
        R(s) + (blend ? " blend" : ""));
  }
  // The triangles show only as a count, so their vertices have to be checked elsewhere.
  void BltTrianglesTex(Image* tex, const TriangleVertex (*)[3], int count, const Rect& clip, const Color& c, int mode,
                       float tx, float ty, bool blend) override {
    Log("BltTrianglesTex " + Name(tex) + " " + std::to_string(count) + " clip" + R(clip) + " " + C(c) + " " +
        std::to_string(mode) + " " + F(tx) + "," + F(ty) + (blend ? " blend" : ""));
  }
  void BltMirror(Image* src, int x, int y, const Rect& s, const Color& c, int mode) override {
    Log("BltMirror " + Name(src) + " " + std::to_string(x) + "," + std::to_string(y) + " " + R(s) + " " + C(c) + " " +
        std::to_string(mode));
  }
  void StretchBltMirror(Image* src, const Rect& d, const Rect& s, const Rect& clip, const Color& c, int mode,
                        bool fast) override {
    Log("StretchBltMirror " + Name(src) + " " + R(d) + " " + R(s) + " clip" + R(clip) + " " + C(c) + " " +
        std::to_string(mode) + (fast ? " fast" : ""));
  }
};

}  // namespace Vireo::test
