#include "game/minigames/MG1Manager.h"

#include <string>

void MG1Manager::Start(GameApp*, int number) {
  mActive = true;
  mNumber = number;
  mState = 0;
  mCompleted = false;
  mLog.Add("Start " + std::to_string(number));
}

void MG1Manager::Clear() {
  mActive = false;
  mLog.Add("Clear");
}

void MG1Manager::Reset() { ++mResetCount; }

void MG1Manager::Update() {
  if (mActive) mLog.Add("Update");
}

void MG1Manager::UpdateF(float) {
  if (mActive) mLog.Add("UpdateF");
}

void MG1Manager::Draw(Vireo::Graphics*) {
  if (mActive) mLog.Add("Draw");
}

void MG1Manager::MouseMove(int x, int y) {
  if (mActive) mLog.Add("MouseMove " + std::to_string(x) + " " + std::to_string(y));
}

void MG1Manager::MouseDown(int x, int y, int clickCount) {
  if (mActive) mLog.Add("MouseDown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
}

void MG1Manager::MouseUp(int x, int y) {
  if (mActive) mLog.Add("MouseUp " + std::to_string(x) + " " + std::to_string(y));
}

bool MG1Manager::UseHint() {
  mLog.Add("UseHint");
  return mHintWorks;
}

void MG1Manager::QueueState(int state, float seconds) {
  if (mQueuedState == -1) {
    mQueuedState = state;
    mQueuedDelay = seconds * 100.0f;
  }
  mLog.Add("QueueState " + std::to_string(state) + " " + std::to_string(seconds));
}

void MG1Manager::EnterState(int state) { mLog.Add("EnterState " + std::to_string(state)); }

void MG1Manager::StartHintBlink() {
  mBlinking = true;
  mLog.Add("StartHintBlink");
}

void MG1Manager::MarkObjectFound(int slot) { mLog.Add("MarkObjectFound " + std::to_string(slot)); }

int MG1Manager::GetObjectId(int) const { return 0; }

MG1Manager& GetMG1Manager() {
  static MG1Manager manager;
  return manager;
}
