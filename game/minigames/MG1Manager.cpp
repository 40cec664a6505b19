#include "game/minigames/MG1Manager.h"

void MG1Manager::Clear() { mActive = false; }

void MG1Manager::Reset() { ++mResetCount; }

void MG1Manager::Draw(Vireo::Graphics*) {}

MG1Manager& GetMG1Manager() {
  static MG1Manager manager;
  return manager;
}
