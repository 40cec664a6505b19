/*
 * Lets an owner hear a checkbox change, under its id.
 */
#pragma once

namespace Vireo {

class CheckboxListener {
 public:
  virtual void CheckboxChecked(int id, bool checked) {}

 protected:
  ~CheckboxListener() = default;
};

}  // namespace Vireo
