// The members for R5G6B5 destinations, generated from the member template.

#include "framework/swtri/core/TriangleMembers.h"

namespace Vireo::TriangleMembers {

constinit const std::array<TriangleRasterFunc, 32> kMembersR5G6B5 = MakeFormatMembers<TrianglePixel::TargetR5G6B5, 2>();

}  // namespace Vireo::TriangleMembers
