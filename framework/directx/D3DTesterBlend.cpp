/*
 * Checks the card's blending by drawing known colours and reading the result back. Each test hands
 * a BlendCase to RunBlendCase, which sets the render states, draws two layers or a striped image,
 * copies the surface into mTestImage and judges its top-left pixels. The device, surfaces and
 * mTestImage must already have been set up by DoTestD3D. Render states set by one case stay on the
 * device for the next, so the order of the tests matters.
 */
#include "framework/directx/D3DTester.h"
#include "framework/directx/SurfaceConvert.h"

namespace Vireo {

// One test's inputs and verdict texts. Each layer has a texture colour and a vertex colour;
// wrongColor is reported as a failure, notUniform only as a warning. With clipTest set, the
// colours and texts are not used and may be 0 or null.
struct D3DTester::BlendCase {
  DWORD srcBlend;
  DWORD destBlend;
  std::uint32_t firstColor, firstVertex;
  std::uint32_t secondColor, secondVertex;
  std::uint32_t expected;
  const char* notUniform;
  const char* wrongColor;
  bool modulateAlpha;
  bool clipTest;
};

namespace {

// Tells apart only the factors the cases below use: anything but D3DBLEND_ONE is reported as
// SRCALPHA.
const char* SrcBlendName(DWORD blend) {
  return blend == D3DBLEND_ONE ? "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE" : "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA";
}

const char* DestBlendName(DWORD blend) {
  return blend == D3DBLEND_ONE ? "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"
                               : "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA";
}

}  // namespace

// Throws when the lock fails or the depth is neither 16 nor 32 bits, so it has to run under
// RunBlendCase's try.
void D3DTester::CopyPrimaryToTestImage() {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  CheckDXError(mPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
  const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
  const char* failure = nullptr;
  if (bits == 32)
    ConvertSurface32ToARGB(mTestImage.mBits.get(), mTestImage.mWidth, mTestImage.mHeight, desc);
  else if (bits == 16)
    ConvertSurface16ToARGB(mTestImage.mBits.get(), mTestImage.mWidth, mTestImage.mHeight, desc);
  else
    failure = bits == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth";
  // Unlocked in every case, so that a failed read leaves no locked surface.
  mPrimarySurface->Unlock(nullptr);
  if (failure != nullptr) throw TestException(failure);
}

bool D3DTester::RunBlendCase(const BlendCase& test) {
  IDirect3DDevice7* d = mD3DDevice;
  try {
    CheckDXError(d->BeginScene(), "");
    // Starting from black lets the first layer land unchanged in the additive case: 0x40 + 0 =
    // 0x40.
    CheckDXError(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), "Clear");
    CheckDXError(d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    CheckDXError(d->SetRenderState(D3DRENDERSTATE_SRCBLEND, test.srcBlend), SrcBlendName(test.srcBlend));
    CheckDXError(d->SetRenderState(D3DRENDERSTATE_DESTBLEND, test.destBlend), DestBlendName(test.destBlend));
    CheckDXError(d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
    // Not switched back afterwards. The clip test that follows is unaffected, as its opaque texels
    // times an opaque vertex colour stay opaque.
    if (test.modulateAlpha)
      CheckDXError(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
    D3DTestImage source;
    source.Create(64, 64);
    if (test.clipTest) {
      source.DrawStripes();
      // The offset of -2 pushes two rows and columns off the surface, leaving 62 x 62 pixels to
      // check. Being even, it keeps the stripes in step: image column 2, black, lands on screen
      // column 0.
      source.DrawToDevice(this, d, mTextureSurface, -2, -2, 0xFFFFFFFF);
    } else {
      source.FillRect(0, 0, 64, 64, test.firstColor);
      source.DrawToDevice(this, d, mTextureSurface, 0, 0, test.firstVertex);
      source.FillRect(0, 0, 64, 64, test.secondColor);
      source.DrawToDevice(this, d, mTextureSurface, 0, 0, test.secondVertex);
    }
    d->EndScene();
    CopyPrimaryToTestImage();
  } catch (const TestException& e) {
    // Closes the scene when a draw step threw. If the read-back threw, the scene is already closed
    // and the result of this second call is ignored.
    d->EndScene();
    return Fail(e.mMessage);
  }
  if (test.clipTest) {
    if (mTestImage.CountStripeErrors(62, 62, 0, 0) > 0) Warn("Clip problem detected.");
    return true;
  }
  int bad = 0;
  bool uniform = true;
  // The limit of 768 allows for rounding in low-depth formats: a pixel off by 16 in each channel
  // gives 3 x 256 = 768 and still passes.
  if (!mTestImage.CheckUniformColor(test.expected, &bad, 10, 10, &uniform)) return Fail(test.wrongColor);
  if (!uniform) Warn(test.notUniform);
  return true;
}

// Half-transparent red over blue: red 255 x 128 / 255 = 128, blue 255 x 127 / 255 = 127. That is
// one step of red away from the expected 0x7F007F, well within the limit.
bool D3DTester::TestAlphaBlend() {
  return RunBlendCase({D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF,
                       0x7F007F, "Alpha blend test not uniform.", "Alpha blend Not Supported", false, false});
}

bool D3DTester::TestAdditiveBlend() {
  return RunBlendCase({D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF, 0x808080,
                       "Additive blend test not uniform.", "Additive blend not supported.", false, false});
}

// The source is scaled by its alpha before the addition: 0x80 x 0x80 / 0xFF is about 0x40, and
// 0x40 + 0x40 = 0x80.
bool D3DTester::TestAlphaAddBlend() {
  return RunBlendCase({D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x808080,
                       "AlphaAdd blend test not uniform.", "AlphaAdd blend not supported.", false, false});
}

// The texture is opaque and the half alpha comes from the vertex colour alone. A card that ignores
// it draws pure red, at a squared distance of 128 x 128 + 127 x 127 = 32513 from the expected
// colour.
bool D3DTester::TestAlphaModulate() {
  return RunBlendCase({D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF,
                       0x7F007F, "AlphaModulated blend test not uniform.", "AlphaModulated blend not supported.", true,
                       false});
}

bool D3DTester::TestClipProblem() {
  return RunBlendCase({D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, 0, 0, nullptr, nullptr, false, true});
}

// Stops at the first failure. The clip test comes last and fails only if drawing or reading back
// fails; stripe errors just warn.
bool D3DTester::RunBlendTests() {
  return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulate() && TestClipProblem();
}

}  // namespace Vireo
