// The members for X1R5G5B5 destinations, generated from the member template.

#include "framework/swtri/core/TriangleMembers.h"

namespace Vireo::TriangleMembers {

constinit const std::array<TriangleRasterFunc, 32> kMembersX1R5G5B5 =
    MakeFormatMembers<TrianglePixel::TargetX1R5G5B5, 3>();

}  // namespace Vireo::TriangleMembers
