// The members for X8R8G8B8 destinations, generated from the member template.

#include "framework/swtri/core/TriangleMembers.h"

namespace Vireo::TriangleMembers {

constinit const std::array<TriangleRasterFunc, 32> kMembersX8R8G8B8 =
    MakeFormatMembers<TrianglePixel::TargetX8R8G8B8, 1>();

}  // namespace Vireo::TriangleMembers
