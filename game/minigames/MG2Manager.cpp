#include "game/minigames/MG2Manager.h"

#include <string>

void MG2Manager::Start(GameApp*, int number) {
  mActive = true;
  mNumber = number;
  mLog.Add("Start " + std::to_string(number));
}

void MG2Manager::Clear() {
  mActive = false;
  mLog.Add("Clear");
}

void MG2Manager::Update() {
  if (mActive) mLog.Add("Update");
}

void MG2Manager::UpdateF(float) {
  if (mActive) mLog.Add("UpdateF");
}

void MG2Manager::Draw(Vireo::Graphics*) {
  if (mActive) mLog.Add("Draw");
}

void MG2Manager::MouseMove(int x, int y) {
  if (mActive) mLog.Add("MouseMove " + std::to_string(x) + " " + std::to_string(y));
}

void MG2Manager::MouseDown(int x, int y, int clickCount) {
  if (mActive) mLog.Add("MouseDown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
}

void MG2Manager::MouseUp(int x, int y) {
  if (mActive) mLog.Add("MouseUp " + std::to_string(x) + " " + std::to_string(y));
}

MG2Manager& GetMG2Manager() {
  static MG2Manager manager;
  return manager;
}
