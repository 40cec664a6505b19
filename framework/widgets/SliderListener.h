#pragma once
// What a slider tells its owner: the value after a drag step or a release.

namespace Vireo {

class SliderListener {
 public:
  virtual void SliderValueChanged(int id, double value) {}

 protected:
  ~SliderListener() = default;
};

}  // namespace Vireo
