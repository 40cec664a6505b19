#include "framework/swtri/core/TriangleRaster.h"
#include "framework/graphics/Image.h"
