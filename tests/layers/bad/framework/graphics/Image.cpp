#include "framework/app/VireoAppBase.h"
#include "framework/base/Buffer.h"
#include <unistd.h>
