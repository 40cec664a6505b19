/*
 * Checks what the Direct3D back end sends to its device: limits, formats, scenes, vertices,
 * batches, clipping and errors. Most tests call Display3D, draw, and compare the recorded
 * primitives with positions and texture coordinates worked out by hand. Device settings must be in
 * place before Display3D, because limits and formats are read during initialisation and kept in
 * the global gD3D. Faults are armed by call name just before the drawing that should meet them,
 * and each is used up by one call.
 */
#include <algorithm>
#include <utility>

#include "framework/directx/TextureData.h"
#include "framework/directx/TextureFormat.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/TransformMatrix.h"
#include "tests/framework/directx/D3DFixture.h"

namespace Vireo::test {
namespace {

using D3DInterfaceTest = D3DFixture;

TEST(D3DLimitsTest, DeviceLimitsAreClampedAsTheyAreRead) {
  struct Case {
    DWORD minW, minH, maxW, maxH, aspect;
    int expMinW, expMinH, expMaxW, expMaxH, expAspect;
  } cases[] = {
      {1, 1, 0, 0, 8, 64, 64, 64, 64, 1},          // no maximum: 64 x 64, aspect 1
      {1, 1, 2048, 2048, 8, 1, 1, 1024, 1024, 8},  // above 1024: 1024
      {0, 0, 512, 256, 0, 1, 1, 512, 256, 65536},  // minimum 0 becomes 1, aspect 0 no limit
      {8, 8, 1024, 1024, 2, 8, 8, 1024, 1024, 2},
  };
  for (const Case& c : cases) {
    D3DDEVICEDESC7 desc{};
    desc.dwMinTextureWidth = c.minW;
    desc.dwMinTextureHeight = c.minH;
    desc.dwMaxTextureWidth = c.maxW;
    desc.dwMaxTextureHeight = c.maxH;
    desc.dwMaxTextureAspectRatio = c.aspect;
    // ReadLimits leaves its results in gD3D, so each row overwrites the last. In the first row the
    // missing maximum overrides the other values too: the minimum goes from 1 to 64 and the aspect
    // from 8 to 1.
    D3DInterface::ReadLimits(desc);
    EXPECT_EQ(gD3D.minTextureWidth, c.expMinW);
    EXPECT_EQ(gD3D.minTextureHeight, c.expMinH);
    EXPECT_EQ(gD3D.maxTextureWidth, c.expMaxW);
    EXPECT_EQ(gD3D.maxTextureHeight, c.expMaxH);
    EXPECT_EQ(gD3D.maxAspectRatio, c.expAspect);
  }
}

TEST(TextureFormatTest, FormatsAndPixelFormatsRoundTrip) {
  for (int f : {1, 2, 4, 8}) EXPECT_EQ(ClassifyTextureFormat(MakeTexturePixelFormat(f)), f);
  // The formats are single bits; 3 is two of them together, not a format, and comes back as 0.
  EXPECT_EQ(ClassifyTextureFormat(MakeTexturePixelFormat(3)), 0);
  DDPIXELFORMAT x8 = MakeTexturePixelFormat(TextureFormat_A8R8G8B8);
  // Without an alpha mask a 32-bit layout is not taken for A8R8G8B8.
  x8.dwRGBAlphaBitMask = 0;
  EXPECT_EQ(ClassifyTextureFormat(x8), 0);
}

TEST_F(D3DInterfaceTest, InitReadsFormatsAndDropsPalette8WithoutAlphaPalettes) {
  for (bool alphaPalette : {true, false}) {
    D3DDeviceSettings s;
    s.textureCaps = alphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0;
    D3DSetDeviceSettings(s);
    Display3D(false);
    // 15 is all four format bits, 1 + 2 + 4 + 8; without alpha palettes bit 8 goes, leaving 7.
    EXPECT_EQ(gD3D.supportedFormats, alphaPalette ? 15 : 7);
    EXPECT_EQ(gD3D.maxTextureWidth, 1024);
  }
}

TEST_F(D3DInterfaceTest, OneSceneAFrameAndNothingWhileMinimised) {
  DDInterface& dd = Display3D();
  D3DInterface* d3d = dd.mD3DInterface;
  d3d->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  d3d->FillRect(Rect(4, 0, 4, 4), Color(0, 255, 0), 0);
  // The first rectangle opened the scene and the second drew into the same one.
  EXPECT_EQ(recorder->beginScenes, 1);
  d3d->Flush();
  // With the scene already closed a second Flush has nothing to end and must do no harm.
  d3d->Flush();
  EXPECT_FALSE(d3d->mSceneBegun);
  host.mMinimized = true;
  d3d->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  EXPECT_EQ(recorder->beginScenes, 1);
  EXPECT_EQ(recorder->draws.size(), 2u);
  host.mMinimized = false;
  // The filter switch issues its three calls once for two equal requests.
  d3d->OpenScene();
  // Read after OpenScene, so that stage states set while opening the scene do not count towards
  // the three.
  const int before = recorder->stageStates;
  d3d->SetTextureFilter(recorder, true);
  d3d->SetTextureFilter(recorder, true);
  EXPECT_EQ(recorder->stageStates - before, 3);
  // Runtime errors are written to the registry, so an empty map shows that none of these calls
  // failed.
  EXPECT_TRUE(host.registryStrings.empty());
}

TEST_F(D3DInterfaceTest, VerticesOfTheDrawingOperations) {
  DDInterface& dd = Display3D();
  D3DInterface* d3d = dd.mD3DInterface;
  auto image = Image(40, 20, 0xFFFF0000);
  auto firstVertex = [&] { return recorder->draws.back().vertices[0]; };

  d3d->Blt(image.get(), 10, 20, Rect(0, 0, 40, 20), Color::White, 0, false);
  // Blt moves the quad half a pixel up and left: 10 becomes 9.5 and 20 becomes 19.5.
  EXPECT_FLOAT_EQ(firstVertex().sx, 9.5f);
  EXPECT_FLOAT_EQ(firstVertex().sy, 19.5f);
  EXPECT_EQ(firstVertex().color, 0xFFFFFFFFu);

  TransformMatrix identity;
  d3d->BltMatrix(image.get(), nullptr, Color::White, 0, Rect(0, 0, 40, 20), identity, false, 100, 100, true);
  // Here the position is the centre of the image: 100 - 40 / 2 = 80 and 100 - 20 / 2 = 90, with no
  // half-pixel shift.
  EXPECT_FLOAT_EQ(firstVertex().sx, 80.0f);
  EXPECT_FLOAT_EQ(firstVertex().sy, 90.0f);

  d3d->DrawLine(0, 0, 10, 0, Color(1, 2, 3, 4), 0);
  ASSERT_EQ(recorder->draws.back().type, D3DPT_LINESTRIP);
  const auto& line = recorder->draws.back().vertices;
  // Two points give three vertices: the extra one lies half a pixel beyond the end, at (10.5,
  // 0.5), since Direct3D leaves the last pixel of a strip undrawn.
  ASSERT_EQ(line.size(), 3u);
  EXPECT_FLOAT_EQ(line[2].sx, 10.5f);
  EXPECT_FLOAT_EQ(line[2].sy, 0.5f);
  // The arguments are red, green, blue, alpha, while the vertex packs alpha first.
  EXPECT_EQ(line[0].color, 0x04010203u);

  const size_t draws = recorder->draws.size();
  d3d->Flush();
  const int scenes = recorder->beginScenes;
  const Point two[2] = {{0, 0}, {5, 5}};
  // Two points make no polygon. The Flush before closed the scene, so an unchanged count shows
  // that PolyFill returns before it opens one.
  d3d->PolyFill(two, 2, nullptr, Color::White, 0, 0, 0);
  EXPECT_EQ(recorder->draws.size(), draws);
  EXPECT_EQ(recorder->beginScenes, scenes);
}

TEST_F(D3DInterfaceTest, TrianglesOfOnePieceGoInBatchesOfAHundred) {
  DDInterface& dd = Display3D();
  auto image = Image(64, 64, 0xFF00FF00);
  // Kept as one flat run of 750 vertices and passed below as 250 rows of three.
  std::vector<TriangleVertex> tris(250 * 3);
  for (size_t i = 0; i < tris.size(); ++i) tris[i] = {float(i % 3) * 10, float(i % 2) * 10, 0.5f, 0.5f, 0};
  tris[1].color = 0x80FF0000;
  dd.mD3DInterface->BltTrianglesTex(reinterpret_cast<const TriangleVertex(*)[3]>(tris.data()), 250,
                                    Color(0, 0, 255, 255), 0, image.get(), 0, 0, false);
  // 250 triangles go out as 100 + 100 + 50, which is 300, 300 and 150 vertices.
  ASSERT_EQ(recorder->draws.size(), 3u);
  EXPECT_EQ(recorder->draws[0].vertices.size(), 300u);
  EXPECT_EQ(recorder->draws[1].vertices.size(), 300u);
  EXPECT_EQ(recorder->draws[2].vertices.size(), 150u);
  EXPECT_EQ(recorder->draws[0].vertices[0].color, 0xFF0000FFu);  // colour 0 takes the call's
  EXPECT_EQ(recorder->draws[0].vertices[1].color, 0x80FF0000u);  // its own stays
}

TEST_F(D3DInterfaceTest, AWideImageIsDrawnPieceByPiece) {
  D3DDeviceSettings s;
  s.maxAspect = 8;
  D3DSetDeviceSettings(s);
  DDInterface& dd = Display3D();
  auto image = Image(300, 200, 0xFF123456);
  dd.mD3DInterface->Blt(image.get(), 0, 0, Rect(0, 0, 300, 200), Color::White, 0, false);
  ASSERT_EQ(recorder->draws.size(), 2u);
  const auto& second = recorder->draws[1].vertices;
  // The image is cut at column 256, so the second piece starts at 256 - 0.5 and is 300 - 256 = 44
  // wide. Its texture is 64 wide, which makes the right edge 44 / 64. The vertices run top left,
  // bottom left, top right.
  EXPECT_FLOAT_EQ(second[0].sx, 255.5f);
  EXPECT_FLOAT_EQ(second[2].sx - second[0].sx, 44.0f);
  EXPECT_FLOAT_EQ(second[2].tu, 44.0f / 64.0f);
  EXPECT_FLOAT_EQ(second[1].sy - second[0].sy, 200.0f);

  // A triangle across two piece columns becomes two clipped fans.
  recorder->draws.clear();
  // The cut lies at 256 / 300, about 0.853 in image coordinates, and the triangle spans 0.7 to
  // 0.95, so it needs a part from each texture.
  TriangleVertex tri[1][3] = {{{0, 0, 0.7f, 0.1f, 0}, {50, 0, 0.95f, 0.1f, 0}, {0, 50, 0.7f, 0.9f, 0}}};
  dd.mD3DInterface->BltTrianglesTex(tri, 1, Color::White, 0, image.get(), 0, 0, false);
  ASSERT_EQ(recorder->draws.size(), 2u);
  EXPECT_EQ(recorder->draws[0].type, D3DPT_TRIANGLEFAN);
  EXPECT_NE(recorder->draws[0].texture, recorder->draws[1].texture);
}

// The drawing context hands a stretch its whole source rectangle, reaching
// past the image, with a clip that hides the rest: only the image's tiles
// are drawn, where they fall in the stretch.
TEST_F(D3DInterfaceTest, AStretchedSourcePastTheImageDrawsTheImageAlone) {
  DDInterface& dd = Display3D();
  auto image = Image(64, 64, 0xFFFFFFFF);
  Graphics g(dd.GetScreenImage());
  g.DrawImage(image.get(), Rect(0, 0, 512, 512), Rect(0, 0, 256, 256));
  ASSERT_EQ(recorder->draws.size(), 1u);
  float right = 0, bottom = 0;
  for (const D3DTLVERTEX& v : recorder->draws[0].vertices) {
    // The half-pixel shift would put the left and top edges at -0.5; they start at 0 because the
    // clip cuts them.
    EXPECT_GE(v.sx, 0.0f);
    EXPECT_GE(v.sy, 0.0f);
    EXPECT_LE(v.tu, 1.0f);
    EXPECT_LE(v.tv, 1.0f);
    right = std::max(right, v.sx);
    bottom = std::max(bottom, v.sy);
  }
  // 64 pixels at twice their size, half a pixel up and left as every quad.
  EXPECT_FLOAT_EQ(right, 127.5f);
  EXPECT_FLOAT_EQ(bottom, 127.5f);
}

// An image without pixels has no texture pieces and draws nothing.
TEST_F(D3DInterfaceTest, ImagesOfNoWidthOrHeightDrawNothing) {
  DDInterface& dd = Display3D();
  // Both empty shapes go through three routes, triangles, a plain blit and the drawing context, as
  // each has to cope with an image that has no pieces.
  for (const auto& [w, h] : {std::pair{100, 0}, std::pair{0, 100}}) {
    auto image = Image(w, h, 0);
    TriangleVertex tri[1][3] = {{{0, 0, 0, 0, 0}, {50, 0, 1, 0, 0}, {0, 50, 0, 1, 0}}};
    dd.mD3DInterface->BltTrianglesTex(tri, 1, Color::White, 0, image.get(), 0, 0, false);
    dd.mD3DInterface->Blt(image.get(), 0, 0, Rect(0, 0, w, h), Color::White, 0, false);
    Graphics g(dd.GetScreenImage());
    g.DrawImage(image.get(), Rect(0, 0, 30, 30), Rect(0, 0, 10, 10));
    EXPECT_TRUE(recorder->draws.empty()) << w << "x" << h;
  }
}

TEST_F(D3DInterfaceTest, RotatedTilesOutsideTheClipDrawNothingAndEdgesAreClipped) {
  DDInterface& dd = Display3D();
  auto image = Image(32, 32, 0xFFFFFFFF);
  const Rect clip(0, 0, 100, 100);
  dd.mD3DInterface->BltRotated(image.get(), 500, 500, &clip, Color::White, 0, 0.5, 16, 16, Rect(0, 0, 32, 32));
  EXPECT_TRUE(recorder->draws.empty());
  // A corner exactly on the right edge counts as outside: the quad is clipped.
  dd.mD3DInterface->BltF(image.get(), 68.5f, 10.5f, Rect(0, 0, 32, 32), clip, Color::White, 0);
  // 68.5 less the half-pixel shift is 68, and 68 + 32 = 100 is exactly the clip's right edge. The
  // fan shows that the quad went through the clipper; an unclipped one would be sent as it is.
  ASSERT_EQ(recorder->draws.size(), 1u);
  EXPECT_EQ(recorder->draws[0].type, D3DPT_TRIANGLEFAN);
}

TEST_F(D3DInterfaceTest, AFailedCallIsReportedAndRecorded) {
  DDInterface& dd = Display3D();
  DDrawFailNext("Device::DrawPrimitive", DDERR_SURFACEBUSY);
  dd.mD3DInterface->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  // The text is the operation's label, a colon and the name of the error; the same string goes to
  // the registry.
  EXPECT_EQ(gD3D.lastError, "DrawPrimitive (Rect): DDERR_SURFACEBUSY");
  EXPECT_EQ(host.registryStrings["Test3D\\RuntimeError"], "DrawPrimitive (Rect): DDERR_SURFACEBUSY");
  // The capability query is reported with an empty operation text.
  EXPECT_TRUE(dd.mD3DInterface->CheckD3DResult(DDERR_SURFACEBUSY, ""));
  EXPECT_EQ(gD3D.lastError, ": DDERR_SURFACEBUSY");
  // The result is true for a failure, not for success.
  EXPECT_FALSE(dd.mD3DInterface->CheckD3DResult(DD_OK, "x"));
}

TEST_F(D3DInterfaceTest, AFailedRenderTargetDrawsNothingUntilAScenOpens) {
  DDInterface& dd = Display3D();
  DDrawFailNext("Device::SetRenderTarget", DDERR_SURFACELOST);
  dd.mD3DInterface->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  // A lost render target raises this flag and skips the drawing, but is not reported as an error.
  // The second FillRect opens a scene again, now without the fault, which clears the flag and lets
  // the one draw through.
  EXPECT_TRUE(gD3D.renderTargetFailed);
  EXPECT_TRUE(recorder->draws.empty());
  EXPECT_TRUE(gD3D.lastError.empty());
  dd.mD3DInterface->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  EXPECT_FALSE(gD3D.renderTargetFailed);
  EXPECT_EQ(recorder->draws.size(), 1u);
}

}  // namespace
}  // namespace Vireo::test
