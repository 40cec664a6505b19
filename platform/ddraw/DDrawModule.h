#pragma once
// Registers "ddraw.dll" in the module table, so that LoadLibraryA and
// GetProcAddress find DirectDrawCreate and DirectDrawCreateEx. Harmless to
// call again.

void DDrawRegisterModule();
