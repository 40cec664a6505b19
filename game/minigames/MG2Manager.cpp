#include "game/minigames/MG2Manager.h"

void MG2Manager::Clear() { mActive = false; }

void MG2Manager::Draw(Vireo::Graphics*) {}

MG2Manager& GetMG2Manager() {
  static MG2Manager manager;
  return manager;
}
