#include "game/minigames/CMG1DialogCloud.h"

#include "framework/graphics/MemoryImage.h"

CloudGlyph::CloudGlyph() = default;
CloudGlyph::~CloudGlyph() = default;
CloudGlyph::CloudGlyph(CloudGlyph&&) noexcept = default;
CloudGlyph& CloudGlyph::operator=(CloudGlyph&&) noexcept = default;

CMG1DialogCloud::CMG1DialogCloud() = default;
CMG1DialogCloud::~CMG1DialogCloud() = default;

void CMG1DialogCloud::AddLine(const std::wstring& text) {
  CloudLine line;
  line.mText = text;
  mLines.push_back(std::move(line));
}

void CMG1DialogCloud::AddStaticLine(const std::wstring& text, int x, int y) {
  CloudLine line;
  line.mText = text;
  line.mStatic = true;
  line.mX = static_cast<float>(x);
  line.mY = static_cast<float>(y);
  mLines.push_back(std::move(line));
}

CloudLine& CMG1DialogCloud::GetLine(int index) { return mLines[static_cast<std::size_t>(index)]; }

void CMG1DialogCloud::SetLineText(int line, const std::wstring& text) {
  if (line < 0 || line >= LineCount()) return;
  mLines[static_cast<std::size_t>(line)].mText = text;
}

bool CMG1DialogCloud::SetPosition(Vireo::Point p) {
  CBaseClass::SetPosition(static_cast<float>(p.x), static_cast<float>(p.y));
  mCountChanged = false;
  return true;
}

bool CMG1DialogCloud::AllowsInput() const { return true; }

void CMG1DialogCloud::UpdateF(float) {}

void CMG1DialogCloud::Draw(Vireo::Graphics*) {}

void CMG1DialogCloud::LayOut(int) {}

void CMG1DialogCloud::StepLine(int) {}

void CMG1DialogCloud::StepCount(int) {}
