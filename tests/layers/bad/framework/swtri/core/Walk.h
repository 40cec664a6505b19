#include "framework/base/Buffer.h"
