#pragma once
// What a movie widget tells its owner: the movie stopped by itself, and the
// movie's commands with their arguments.

#include <string>

namespace Vireo {

class FlashListener {
 public:
  virtual void FlashAnimationEnded(int id) {}
  virtual void FlashCommand(int id, const std::string& command, const std::string& args) {}

 protected:
  ~FlashListener() = default;
};

}  // namespace Vireo
