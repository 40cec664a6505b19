// Dialogs by id, system message boxes and popups, the screen-saver log and
// opening a web address in the browser.

#include <cstdio>
#include <ctime>

#include "framework/app/VireoAppBase.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/DDInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace Vireo {

namespace {

// Keeps the open dialogs, shows system message boxes and hands web addresses to the browser.
// DoDialog clears the id, creates the dialog and passes it to AddDialog, which enters it in the
// map, the list and the widget manager; KillDialog undoes all three. MsgBox and Popup run between
// BeginPopup and EndPopup, or write to the log in screen-saver mode. OpenURL keeps the request
// pending until URLOpenFailed or URLOpenSucceeded clears it. This flag makes the first log entry
// of a run replace the old file.
bool gFirstScreenSaverLog = true;

// Addresses come from data files, so only web addresses are handed on.
bool IsWebAddress(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // Blanks, control characters and DEL are refused. As unsigned values, bytes from 0x80 up compare
  // as large numbers and pass; signed ones would be negative and fail.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

Dialog* VireoAppBase::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                const std::wstring& footer, int buttonMode) {
  return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, buttonMode);
}

Dialog* VireoAppBase::DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode) {
  // The old dialog goes before the new one is built. AddDialog's own KillDialog then finds nothing
  // under this id.
  KillDialog(id);
  Dialog* dialog = NewDialog(id, isModal, header, lines, footer, buttonMode);
  AddDialog(id, dialog);
  return dialog;
}

Dialog* VireoAppBase::GetDialog(int id) {
  auto it = mDialogMap.find(id);
  return it == mDialogMap.end() ? nullptr : it->second;
}

void VireoAppBase::AddDialog(Dialog* dialog) { AddDialog(dialog->mId, dialog); }

void VireoAppBase::AddDialog(int id, Dialog* dialog) {
  KillDialog(id);
  // A width of zero means the dialog has not been placed. In an 800 by 600 application it becomes
  // 400 wide, at x = 200 and y = 120; a dialog that already has a width keeps its place.
  if (dialog->mWidth == 0) {
    int w = mWidth / 2;
    int h = dialog->GetPreferredHeight(w);
    dialog->Resize((mWidth - w) / 2, mHeight / 5, w, h);
  }
  mDialogMap[id] = dialog;
  mDialogList.push_back(dialog);
  mWidgetManager->AddWidget(dialog);
  if (dialog->IsModal()) {
    mWidgetManager->AddBaseModal(dialog);
    // Balanced by ModalClose in KillDialog, so IsModal must give the same answer at both points.
    ModalOpen();
  }
}

bool VireoAppBase::KillDialog(Dialog* dialog) { return KillDialog(dialog->mId); }

bool VireoAppBase::KillDialog(int id) { return KillDialog(id, true, true); }

bool VireoAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget) {
  auto it = mDialogMap.find(id);
  if (it == mDialogMap.end()) return false;
  Dialog* dialog = it->second;
  // A dialog closed without an answer gets 0; an answer already set is kept.
  if (dialog->mResult == -1) dialog->mResult = 0;
  mDialogList.remove(dialog);
  // Out of the list and the map before the widget calls, so a nested KillDialog for the same id
  // returns false instead of removing it twice.
  mDialogMap.erase(it);
  // Deletion implies removal, even when removeWidget is false.
  if (removeWidget || deleteWidget) mWidgetManager->RemoveWidget(dialog);
  if (dialog->IsModal()) {
    ModalClose();
    mWidgetManager->RemoveBaseModal(dialog);
  }
  // Comes last because the modal steps above still use the dialog.
  if (deleteWidget) SafeDeleteWidget(dialog);
  return true;
}

void VireoAppBase::DialogButtonPress(int dialogId, int buttonId) {
  // The dialog id plus an offset tells the listener both the dialog and the answer in one number.
  // Other button ids are ignored.
  if (buttonId == 1000)
    ButtonPress(dialogId + kDialogYesOffset);
  else if (buttonId == 1001)
    ButtonPress(dialogId + kDialogNoOffset);
}

void VireoAppBase::DialogButtonDepress(int dialogId, int buttonId) {
  if (buttonId == 1000)
    ButtonDepress(dialogId + kDialogYesOffset);
  else if (buttonId == 1001)
    ButtonDepress(dialogId + kDialogNoOffset);
}

void VireoAppBase::BeginPopup() {
  if (mIsPhysWindowed) return;
  if (mDDInterface && mDDInterface->mDD) {
    // In exclusive full screen a system box is drawn on the GDI surface, which must be the one on
    // display for the box to be seen.
    mDDInterface->mDD->FlipToGDISurface();
    mShowingPopup = true;
    mNoDefer = true;
  }
}

void VireoAppBase::EndPopup() {
  if (!mIsPhysWindowed) {
    mNoDefer = false;
    mShowingPopup = false;
  }
  ResetTimingReference(false);
  // Keys and buttons let go while the box was up were reported to the box, not to this window, so
  // they would otherwise still count as held.
  ClearKeysDown();
  if (mWidgetManager->mLastDownWidget) {
    mWidgetManager->ReleaseMouseCapture();
    ReleaseCapture();
  }
}

int VireoAppBase::MsgBox(const std::wstring& text, const std::wstring& title, int flags) {
  if (mIsScreenSaver) {
    LogScreenSaverError(WStringToString(text));
    // The answer is IDOK whatever buttons the flags ask for, so a yes/no caller gets neither IDYES
    // nor IDNO here.
    return IDOK;
  }
  BeginPopup();
  int result = MessageBoxW(mHWnd, text.c_str(), title.c_str(), static_cast<UINT>(flags));
  EndPopup();
  return result;
}

int VireoAppBase::MsgBox(const std::string& text, const std::string& title, int flags) {
  if (mIsScreenSaver) {
    LogScreenSaverError(text);
    return IDOK;
  }
  BeginPopup();
  int result = MessageBoxA(mHWnd, text.c_str(), title.c_str(), static_cast<UINT>(flags));
  EndPopup();
  return result;
}

void VireoAppBase::Popup(const std::wstring& text) {
  if (mIsScreenSaver) {
    LogScreenSaverError(WStringToString(text));
    return;
  }
  BeginPopup();
  // During shutdown no box appears, but the begin and end calls still pair up.
  if (!mShutdown)
    MessageBoxW(mHWnd, text.c_str(), GetString("FATAL_ERROR", L"FATAL ERROR").c_str(), MB_ICONERROR | MB_OK);
  EndPopup();
}

void VireoAppBase::Popup(const std::string& text) {
  if (mIsScreenSaver) {
    LogScreenSaverError(text);
    return;
  }
  BeginPopup();
  if (!mShutdown)
    MessageBoxA(mHWnd, text.c_str(), WStringToString(GetString("FATAL_ERROR", L"FATAL ERROR")).c_str(),
                MB_ICONERROR | MB_OK);
  EndPopup();
}

void VireoAppBase::LogScreenSaverError(const std::string& text) {
  const char* mode = gFirstScreenSaverLog ? "w" : "a+";
  // Cleared before the file is opened, so even after a failed first open the later entries append.
  gFirstScreenSaverLog = false;
  std::FILE* file = std::fopen("ScrError.txt", mode);
  if (!file) return;
  std::time_t now = std::time(nullptr);
  char clock[16] = "00:00:00";
  if (std::tm* local = std::localtime(&now)) std::strftime(clock, sizeof(clock), "%H:%M:%S", local);
  std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(::GetTickCount()));
  std::fclose(file);
}

bool VireoAppBase::OpenURL(const std::string& url, bool shutdownWhenOpened) {
  // A second request for the pending address starts no second browser, and its shutdownWhenOpened
  // is ignored.
  if (mIsOpeningURL && url == mOpeningURL) return true;
  mShutdownOnURLOpen = shutdownWhenOpened;
  mIsOpeningURL = true;
  mOpeningURL = url;
  mOpeningURLTime = ::GetTickCount();
  // Anything but a plain web address is refused before it reaches the
  // system, so a data file cannot start a program or open a local file.
  std::uintptr_t result = IsWebAddress(url) ? reinterpret_cast<std::uintptr_t>(ShellExecuteA(
                                                  nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL))
                                            : 0;
  // ShellExecute reports success with a value above 32, so the 0 of a refused address takes the
  // same path as a failed launch.
  if (result <= 32) {
    URLOpenFailed(url);
    return false;
  }
  return true;
}

void VireoAppBase::URLOpenFailed(const std::string& url) { mIsOpeningURL = false; }

void VireoAppBase::URLOpenSucceeded(const std::string& url) {
  mIsOpeningURL = false;
  if (mShutdownOnURLOpen) Shutdown();
}

}  // namespace Vireo
