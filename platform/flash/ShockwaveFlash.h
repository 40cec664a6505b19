#pragma once
// The movie control's own interface and its event interface, with the class
// and interface ids the control is known by. No such control exists here:
// creating it fails as on a system without it, unless a test has made one.

#include "platform/flash/Ole.h"

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr GUID CLSID_ShockwaveFlash = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6C-AE6D-11CF-96B8-444553540000}
inline constexpr GUID IID_IShockwaveFlash = {
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6D-AE6D-11CF-96B8-444553540000}
inline constexpr GUID DIID__IShockwaveFlashEvents = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The registry key of the class under HKEY_CLASSES_ROOT.
inline constexpr const char kShockwaveFlashClassKey[] = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";

// Event dispatch ids.
inline constexpr DISPID DISPID_FSCOMMAND = 150;
inline constexpr DISPID DISPID_ONPROGRESS = 1958;

struct IShockwaveFlash : IDispatch {
  virtual HRESULT put_WMode(BSTR mode) = 0;
  virtual HRESULT put_Movie(BSTR path) = 0;
  virtual HRESULT Play() = 0;
  virtual HRESULT StopPlay() = 0;
  virtual HRESULT GotoFrame(long frame) = 0;
  virtual HRESULT IsPlaying(VARIANT_BOOL* playing) = 0;
  // Major version in the high 16 bits.
  virtual HRESULT FlashVersion(long* version) = 0;

 protected:
  ~IShockwaveFlash() = default;
};

namespace ShockwaveFlashObjects {

struct _IShockwaveFlashEvents : IDispatch {
 protected:
  ~_IShockwaveFlashEvents() = default;
};

}  // namespace ShockwaveFlashObjects
