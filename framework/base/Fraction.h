#pragma once
// A fraction kept reduced by the greatest common divisor of its two terms.

namespace Vireo {

class Fraction {
 public:
  int mNumerator = 1;
  int mDenominator = 1;

  Fraction() = default;
  Fraction(int numerator, int denominator) { Set(numerator, denominator); }

  // Euclid on the signed values with truncating remainders, so the signs come
  // out of the arithmetic: (-4, 6) and (4, -6) both give -2/3. 0/0 stays 0/0.
  void Set(int numerator, int denominator);
};

}  // namespace Vireo
