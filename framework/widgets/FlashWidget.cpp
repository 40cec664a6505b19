#include "framework/widgets/FlashWidget.h"

#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ControlSite.h"
#include "framework/widgets/FlashSink.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinMessages.h"

namespace Vireo {

namespace {

template <typename T>
void ReleaseInterface(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

FlashWidget::FlashWidget(int id, FlashListener* listener)
    : mId(id), mListener(listener), mControlSite(new ControlSite(this)) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  mControlSite->AddRef();
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (app && !app->HasFocus()) {
    mPausedForFocus = true;
    mPauseCount = 1;
  }
}

FlashWidget::~FlashWidget() {
  CleanupImages();
  ReleaseInterface(mWindowlessObject);
  ReleaseInterface(mFlashInterface);
  if (mFlashSink) {
    mFlashSink->Disconnect();
    mFlashSink->mWidget = nullptr;  // the control may still hold the sink
    ReleaseInterface(mFlashSink);
  }
  if (mOleObject) {
    mOleObject->Close(OLECLOSE_NOSAVE);
    ReleaseInterface(mOleObject);
  }
  mControlSite->mWidget = nullptr;  // the control may still hold the site
  ReleaseInterface(mControlSite);
  if (mCOMLibrary) FreeLibrary(mCOMLibrary);
  mCOMLibrary = nullptr;
}

bool FlashWidget::CreateObject(IOleObject** object) {
  *object = nullptr;
  mCOMLibrary = LoadLibraryA("flash.ocx");
  if (mCOMLibrary == nullptr) {
    CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                     reinterpret_cast<void**>(object));
    return *object != nullptr;
  }
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(mCOMLibrary, "DllGetClassObject"));
  if (getClassObject == nullptr) return false;
  IClassFactory* factory = nullptr;
  if (FAILED(getClassObject(CLSID_ShockwaveFlash, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
      factory == nullptr)
    return false;
  factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(object));
  factory->Release();
  return *object != nullptr;
}

bool FlashWidget::CreateControl() {
  if (IsVistaOrLater()) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kShockwaveFlashClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
  }
  if (!CreateObject(&mOleObject)) {
    mOleObject = nullptr;
    return false;
  }
  IOleClientSite* clientSite = nullptr;
  mControlSite->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&clientSite));
  mOleObject->SetClientSite(clientSite);
  mOleObject->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&mFlashInterface));
  if (mFlashInterface) {
    BSTR mode = SysAllocString(L"Transparent");
    mFlashInterface->put_WMode(mode);
    SysFreeString(mode);
  }
  mOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, nullptr, nullptr);
  if (clientSite) clientSite->Release();
  mOleObject->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&mWindowlessObject));
  mFlashSink = new FlashSink(this);
  mFlashSink->AddRef();
  mFlashSink->Connect();
  return true;
}

bool FlashWidget::StartAnimation(const std::string& fileName) {
  if (mFlashInterface == nullptr) return false;
  // The control reads the movie from the file system itself: a loose file,
  // never an archive entry.
  BSTR path = SysAllocString(StringToWString(GetFullPath(fileName)).c_str());
  mFlashInterface->put_Movie(path);
  SysFreeString(path);
  if (mPauseCount == 0 && FAILED(mFlashInterface->Play())) return false;
  if (mWidgetManager && mIsOver) {
    const Point p = GetAbsolutePosition();
    MouseMove(mWidgetManager->mLastMouseX - p.x, mWidgetManager->mLastMouseY - p.y);
  }
  mState = STATE_PLAYING;
  return true;
}

void FlashWidget::PauseAnimation() {
  ++mPauseCount;
  if (mState != STATE_FINISHED) mState = STATE_STOPPED;
  if (mPauseCount == 1 && mFlashInterface && mState != STATE_FINISHED) mFlashInterface->StopPlay();
}

void FlashWidget::ResumeAnimation() {
  // An unmatched resume does not count below 0: the next pause must stop.
  if (mPauseCount > 0) --mPauseCount;
  if (mPauseCount == 0 && mFlashInterface && mState != STATE_FINISHED) {
    mState = STATE_PLAYING;
    mFlashInterface->Play();
  }
}

void FlashWidget::GotoFrame(int frame) {
  if (mFlashInterface == nullptr) return;
  mFlashInterface->GotoFrame(frame);
  mFlashInterface->Play();
}

bool FlashWidget::IsPlaying() {
  if (mFlashInterface == nullptr) return false;
  VARIANT_BOOL playing = VARIANT_FALSE;
  mFlashInterface->IsPlaying(&playing);
  return playing != VARIANT_FALSE;
}

double FlashWidget::GetFlashVersion() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IOleObject* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return 0.0;
  IShockwaveFlash* flash = nullptr;
  long version = 0;
  const bool ok = SUCCEEDED(object->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&flash))) && flash &&
                  SUCCEEDED(flash->FlashVersion(&version));
  ReleaseInterface(flash);
  object->Release();
  return ok ? version / 65536.0 : 0.0;
}

void FlashWidget::DrawBackground(Graphics*) {}

void FlashWidget::CleanupImages() {
  delete mImage;
  mImage = nullptr;
}

void FlashWidget::RebuildImages() {
  CleanupImages();
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (app) mImage = app->CreateSurfaceImage(mWidth, mHeight);
  if (mWindowlessObject) {
    const RECT r{mX, mY, mX + mWidth, mY + mHeight};
    mWindowlessObject->SetObjectRects(&r, &r);
  }
}

void FlashWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  mDirtyRect = Rect(x, y, width, height);
  // A new render image holds no earlier picture: all of it is painted.
  mFlashDirty = true;
  RebuildImages();
}

void FlashWidget::Update() {
  if (mPauseOnFocusLoss) {
    WidgetAppServices* app = GetWidgetAppServices(this);
    if (app && !app->HasFocus()) {
      if (!mPausedForFocus) {
        PauseAnimation();
        mPausedForFocus = true;
      }
      return;
    }
    if (mPausedForFocus) {
      ResumeAnimation();
      mPausedForFocus = false;
    }
  }
  if (mState == STATE_PLAYING && !IsPlaying()) {
    mState = STATE_FINISHED;
    if (mListener && mPauseCount == 0) {
      WidgetWatch self(this);
      mListener->FlashAnimationEnded(mId);
      if (!self.Alive()) return;
    }
  }
  if (mFlashDirty) MarkDirty();
}

void FlashWidget::Draw(Graphics* g) {
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (mImage == nullptr || app == nullptr) return;
  if (mFlashDirty) {
    Graphics background(mImage);
    DrawBackground(&background);
    IDirectDrawSurface* surface = app->GetImageSurface(mImage);
    HDC dc = nullptr;
    if (surface == nullptr || FAILED(surface->GetDC(&dc)) || dc == nullptr) return;
    IViewObject* view = nullptr;
    if (mOleObject && SUCCEEDED(mOleObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) && view) {
      const Point p = GetAbsolutePosition();
      IntersectClipRect(dc, mDirtyRect.x - p.x, mDirtyRect.y - p.y, mDirtyRect.x + mDirtyRect.width - p.x,
                        mDirtyRect.y + mDirtyRect.height - p.y);
      const RECTL bounds{0, 0, mWidth, mHeight};
      view->Draw(DVASPECT_CONTENT, 1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
      view->Release();
    }
    surface->ReleaseDC(dc);
    // The control painted the surface: the memory copy is read back from it.
    app->ImageSurfaceChanged(mImage);
    mFlashDirty = false;
  }
  g->DrawImage(mImage, 0, 0);
}

void FlashWidget::Forward(UINT message, WPARAM wParam, int x, int y) {
  if (mWindowlessObject == nullptr) return;
  const Point p = GetAbsolutePosition();
  const LPARAM lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x + p.x), static_cast<WORD>(y + p.y)));
  LRESULT result = 0;
  mWindowlessObject->OnWindowMessage(message, wParam, lParam, &result);
}

void FlashWidget::MouseMove(int x, int y) {
  Forward(WM_MOUSEMOVE, 0, x, y);
  if (mIsOver) CheckCursor();
}

void FlashWidget::MouseDown(int x, int y, int button, int) {
  if (button != 0) return;
  Forward(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  CheckCursor();
}

void FlashWidget::MouseUp(int x, int y, int button, int) {
  if (button != 0) return;
  Forward(WM_LBUTTONUP, 0, x, y);
  CheckCursor();
}

void FlashWidget::MouseDrag(int x, int y) {
  if (!mWidgetManager || !mWidgetManager->IsLeftButtonDown()) return;
  Forward(WM_MOUSEMOVE, MK_LBUTTON, x, y);
  CheckCursor();
}

void FlashWidget::MouseLeave() {
  MouseMove(-1, -1);
  if (WidgetAppServices* app = GetWidgetAppServices(this)) {
    app->SetOverrideCursor(nullptr);
    app->SetCursor(0);
  }
}

void FlashWidget::CheckCursor() {
  // The control sets the platform's cursor while it handles a message.
  const HCURSOR cursor = ::GetCursor();
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (cursor == nullptr || app == nullptr) return;
  if (cursor == LoadCursorA(nullptr, IDC_ARROW)) {
    mControlCursorShown = false;
    app->SetOverrideCursor(nullptr);
    app->SetCursor(0);
  } else {
    app->SetOverrideCursor(cursor);
    mControlCursorShown = true;
    app->SetCursor(1);
  }
}

}  // namespace Vireo
