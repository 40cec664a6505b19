#pragma once
// Draws the dialogs of platform/win32 with the system fonts: frames, the edit
// field's text with its selection and caret, list entries with the selected
// one highlighted, push buttons (the default one with a heavier frame).

namespace gdi {

// Installs the painter as the dialogs' renderer; calling it again is harmless.
void InstallDialogRenderer();

}  // namespace gdi
