#pragma once
// The JPEG 2000 codec library ("j2k-codec.dll"), over OpenJPEG. Callers
// find its entry points by name through the module table, under the
// exported names ("_J2K_OpenCustom@8" and the like); RegisterJ2KCodecModule
// puts the module into the table.

#include "platform/win32/WinTypes.h"

// Our codec's version as _J2K_getVersion@0 reports it (2.5 of OpenJPEG,
// above the 0x120000 that callers require).
inline constexpr int kJ2KCodecVersion = 0x250000;

// Reads the file through the caller: seek to an offset from the start
// (0 on success), read up to count bytes (the number read), and a third
// call the codec never makes.
struct J2K_Callbacks {
  int (*seek)(void* userData, int offset);
  int (*read)(void* buffer, int count, void* userData);
  void (*unused)(void* userData, int value);
};

// Error codes of _J2K_getLastError@0.
enum J2KError {
  J2K_ERR_NONE = 0,
  J2K_ERR_OPEN = 1,       // the file cannot be read or is not JPEG 2000
  J2K_ERR_HEADER = 2,     // the main header cannot be decoded
  J2K_ERR_ARGUMENT = 3,   // a null pointer, a bad resolution or a small buffer
  J2K_ERR_DECODE = 4,     // the code stream cannot be decoded
  J2K_ERR_TOO_LARGE = 5,  // the image or the file exceeds the codec's limits
};

int J2K_getVersion();
void* J2K_OpenCustom(const J2K_Callbacks* callbacks, void* userData);
void* J2K_OpenFile(const char* fileName);
void J2K_Close(void* image);
// Width, height and component count of the full image; 0 on success.
int J2K_GetInfo(void* image, int* width, int* height, int* components);
// The size at a resolution level (0 the full size); 0 on success.
int J2K_GetResolutionDimensions(void* image, int resolution, int* width, int* height);
// Decodes the full image into *buffer (*size bytes, rows *pitch bytes apart)
// as 32-bit B, G, R, A bytes; options "bpp=4" (4 bytes per pixel) and
// "rl=N" (resolution level, 0 only). 0 on success.
int J2K_Decode(void* image, unsigned char** buffer, int* size, const char* options, int* pitch);
int J2K_getLastError();
const char* J2K_getErrorStr(int error);

void RegisterJ2KCodecModule();
