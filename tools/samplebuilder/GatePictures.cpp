#include "tools/samplebuilder/GatePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDoorW = 300, kDoorH = 420, kRows = 7, kWave = 4;
constexpr int kPieces[4] = {39, 44, 43, 35};
constexpr double kPi = 3.14159265358979323846;

int RowCount(int picture, int row) {
  const int n = kPieces[picture - 1];
  return n / kRows + (row < n % kRows ? 1 : 0);
}

int CellWidth(int picture, int row) { return kDoorW / RowCount(picture, row); }

// The cut between row r - 1 and row r at x, periodic with the lower row's
// cell width so that the bottom row's cells are alike.
double RowEdge(int picture, int r, double x) {
  return r * kDoorH / kRows + kWave * std::sin(2 * kPi * x / CellWidth(picture, r));
}

// The cut left of cell j in row r at y; the same wave for every j.
double CellEdge(int picture, int r, int j, double y) {
  return j * kDoorW / RowCount(picture, r) + kWave * std::sin(2 * kPi * (y - r * kDoorH / kRows) / 60.0 + 0.7);
}

// The piece (0 up, row by row) a door pixel belongs to.
int PieceAt(int picture, int x, int y) {
  const double u = x + 0.5, v = y + 0.5;
  int row = 0;
  for (int r = 1; r < kRows; ++r)
    if (v >= RowEdge(picture, r, u)) row = r;
  int cell = 0;
  for (int j = 1; j < RowCount(picture, row); ++j)
    if (u >= CellEdge(picture, row, j, v)) cell = j;
  int piece = 0;
  for (int r = 0; r < row; ++r) piece += RowCount(picture, r);
  return piece + cell;
}

// Inside the arch: a rectangle under a half circle as wide as the door.
bool InArch(double u, double v, int w, int h, int inset) {
  const double r = w / 2.0 - inset;
  if (u < inset || u > w - inset || v > h - inset) return false;
  if (v >= w / 2.0) return true;
  return std::hypot(u - w / 2.0, v - w / 2.0) <= r;
}

std::uint32_t Rgb(double r, double g, double b) {
  auto c = [](double x) { return static_cast<std::uint32_t>(std::clamp(x, 0.0, 255.0)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// The door's pixel: planks as wide as the bottom row's cells, two iron bands,
// a ring and a darker rim along the arch; each picture has its own wood.
std::uint32_t DoorPixel(int picture, int x, int y) {
  const double u = x + 0.5, v = y + 0.5;
  if (!InArch(u, v, kDoorW, kDoorH, 0)) return 0;
  const double tint[4][3] = {{150, 95, 50}, {120, 120, 135}, {160, 70, 60}, {90, 120, 70}};
  const double* t = tint[picture - 1];
  const int plank = CellWidth(picture, kRows - 1);
  const double across = std::fmod(u, plank) / plank;
  double shade = 0.8 + 0.25 * std::sin(across * kPi) + 0.05 * std::sin(v * 0.21);
  if (across < 0.04 || across > 0.96) shade = 0.45;  // the gaps between planks
  const bool band = std::fabs(v - 110) < 7 || std::fabs(v - 310) < 7;
  if (band) shade = 0.35 + 0.1 * std::sin(u * 0.5);
  if (!InArch(u, v, kDoorW, kDoorH, 10)) shade *= 0.55;  // the rim
  const double ring = std::hypot(u - 235, v - 215);
  if (ring > 10 && ring < 15) return Rgb(210, 190, 90);
  return Rgb(t[0] * shade, t[1] * shade, t[2] * shade);
}

// The door picture the game shows under the loose pieces: the gate's own
// shape (its outline is the burst's), dim and grey, a hint and not the answer.
void DrawDoor(Canvas& c, int picture) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const std::uint32_t p = x < kDoorW && y < kDoorH ? DoorPixel(picture, x, y) : 0;
      const double grey = ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0 * 0.3 + 20;
      c.pixels[static_cast<std::size_t>(y) * c.width + x] = p ? Rgb(grey, grey, grey + 8) : 0;
    }
}

// The piece's box on the door: its cell widened by the waves' reach on the
// sides it shares with another piece.
void PieceBox(int picture, int piece, int* x0, int* y0) {
  int row = 0;
  while (row < kRows - 1 && piece >= RowCount(picture, row)) piece -= RowCount(picture, row++);
  const int k = RowCount(picture, row);
  *x0 = piece * kDoorW / k - (piece > 0 ? kWave : 0);
  *y0 = row * kDoorH / kRows - (row > 0 ? kWave : 0);
}

void DrawPiece(Canvas& c, int picture, int piece) {
  int x0 = 0, y0 = 0;
  PieceBox(picture, piece, &x0, &y0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int dx = x0 + x, dy = y0 + y;
      const bool mine = dx < kDoorW && dy < kDoorH && PieceAt(picture, dx, dy) == piece;
      c.pixels[static_cast<std::size_t>(y) * c.width + x] = mine ? DoorPixel(picture, dx, dy) : 0;
    }
}

// The empty frame: a dark arch a little larger than the door; its rim is the
// frame's border alone, laid over the opened gate.
void DrawFrame(Canvas& c, bool rimOnly) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const double u = x + 0.5, v = y + 0.5;
      std::uint32_t p = 0;
      if (InArch(u, v, c.width, c.height, 0)) {
        const bool rim = !InArch(u, v, c.width, c.height, 15);
        if (rim)
          p = Rgb(70 + 20 * std::sin(u * 0.3), 60, 55);
        else if (!rimOnly)
          p = 0xFF000000u | 0x1A1420u;
      }
      c.pixels[static_cast<std::size_t>(y) * c.width + x] = p;
    }
}

// The light of the door's opening, laid 10 pixels in from the dark door's
// corner: white inside the arch within the frame's rim, brightest at the top.
void DrawOpeningLight(Canvas& c) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const double u = x + 0.5, v = y + 0.5;
      std::uint32_t p = 0;
      if (InArch(u, v, c.width, c.height, 5)) {
        const auto alpha = static_cast<std::uint32_t>(std::clamp(170.0 * (1.0 - 0.6 * v / c.height), 0.0, 255.0));
        p = alpha << 24 | 0xFFFFFFu;
      }
      c.pixels[static_cast<std::size_t>(y) * c.width + x] = p;
    }
}

}  // namespace

bool DrawGatePicture(Canvas& canvas, const std::string& name) {
  int picture = 0, piece = 0;
  char tail = 0;
  if (name == "IMAGE_MG2_DARK_DOOR" || name == "IMAGE_MG2_THE_DOOR_MASK") {
    DrawFrame(canvas, name == "IMAGE_MG2_THE_DOOR_MASK");
    return true;
  }
  if (name == "IMAGE_MG2_DARK_DOOR_WHITE_MASK") {
    DrawOpeningLight(canvas);
    return true;
  }
  if (std::sscanf(name.c_str(), "IMAGE_MG2_THE_DOOR_%2d%c", &picture, &tail) == 1 && picture >= 1 && picture <= 4) {
    DrawDoor(canvas, picture);
    return true;
  }
  if (std::sscanf(name.c_str(), "IMAGE_GATES%2d_PART_%2d%c", &picture, &piece, &tail) == 2 && picture >= 1 &&
      picture <= 4 && piece >= 1 && piece <= kPieces[picture - 1]) {
    DrawPiece(canvas, picture, piece - 1);
    return true;
  }
  return false;
}
