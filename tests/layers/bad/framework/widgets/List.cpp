#include "framework/resources/XMLParser.h"
#include "framework/graphics/Image.h"
