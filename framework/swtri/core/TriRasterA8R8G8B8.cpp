// The members for A8R8G8B8 destinations, generated from the member template.

#include "framework/swtri/core/TriangleMembers.h"

namespace Vireo::TriangleMembers {

constinit const std::array<TriangleRasterFunc, 32> kMembersA8R8G8B8 =
    MakeFormatMembers<TrianglePixel::TargetA8R8G8B8, 0>();

}  // namespace Vireo::TriangleMembers
