#include "framework/base/Fraction.h"

namespace Vireo {

void Fraction::Set(int numerator, int denominator) {
  int a = numerator;
  int b = denominator;
  while (b != 0) {
    int r = a % b;
    a = b;
    b = r;
  }
  if (a == 0) {  // both terms 0: there is nothing to divide by
    mNumerator = numerator;
    mDenominator = denominator;
    return;
  }
  mNumerator = numerator / a;
  mDenominator = denominator / a;
}

}  // namespace Vireo
