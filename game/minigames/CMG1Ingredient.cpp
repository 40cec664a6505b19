#include "game/minigames/CMG1Ingredient.h"

#include "framework/graphics/MemoryImage.h"
#include "game/bar/NaturalCubicSpline.h"

CMG1Ingredient::CMG1Ingredient(int objectIndex) { Init(objectIndex, -1); }

CMG1Ingredient::CMG1Ingredient(int objectIndex, int sourceIndex) { Init(objectIndex, sourceIndex); }

CMG1Ingredient::~CMG1Ingredient() = default;

void CMG1Ingredient::Init(int objectIndex, int sourceIndex) {
  mTrail.mObjectIndex = objectIndex;
  mSourceIndex = sourceIndex;
}

bool CMG1Ingredient::LoadImages() { return true; }
void CMG1Ingredient::SetupImages() {}
void CMG1Ingredient::ComputeOpaqueBounds() {}
void CMG1Ingredient::HideWithShadow() { Hide(); }
void CMG1Ingredient::Update() { CBaseClass::Update(); }
void CMG1Ingredient::UpdateF(float dt) { CBaseClass::UpdateF(dt); }
void CMG1Ingredient::Draw(Vireo::Graphics* g) { CBaseClass::Draw(g); }
void CMG1Ingredient::OnMouseDown() {}
Vireo::Image* CMG1Ingredient::PlainPicture(int) { return nullptr; }
Vireo::Image* CMG1Ingredient::ShadowPicture(int) { return nullptr; }
int CMG1Ingredient::ApproachSide(double, double, Vireo::FPoint) { return 0; }
int CMG1Ingredient::PlanMiddlePoints(double, double, int, Vireo::FPoint, int, int, int, double,
                                     std::vector<Vireo::FPoint>*) {
  return 0;
}
int CMG1Ingredient::NextColourKey(int) { return 0; }
Vireo::Image* CMG1Ingredient::CurrentPicture() const { return mImage; }
void CMG1Ingredient::StepFlight(float) {}
void CMG1Ingredient::Land() {}
int CMG1Ingredient::ChooseColourKey() const { return 0; }
void CMG1Ingredient::DrawSinking(Vireo::Graphics*, Vireo::Image*, float, float) {}
