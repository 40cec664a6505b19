#pragma once
// The parsed description of a bitmap font: layers with their character data,
// a character map, a default point size, the loaded glyph images and the
// defines of the descriptor file. Loaded once (from a descriptor file, or from
// a glyph image and a width file) and shared, counted, by every image font
// made from it.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DescParserW.h"
#include "framework/graphics/FontLayer.h"

namespace Vireo {

class FontHost;
class Image;

class FontData : public DescParserW {
 public:
  bool mInitialized = false;  // while false every font on this data measures 0 and draws nothing
  int mRefCount = 0;
  FontHost* mApp = nullptr;  // not owned
  int mDefaultPointSize = 0;
  unsigned char mCharMap[256];                              // applied to codes below 256 before any lookup
  std::map<std::string, std::unique_ptr<Image>> mImageMap;  // by resolved path
  std::list<FontLayer> mFontLayerList;                      // in creation order
  std::map<std::wstring, FontLayer*> mFontLayerMap;         // by upper-cased name
  std::string mSourceFile;
  std::string mFontErrorHeader;

  // The most character and kerning data a descriptor can make a font hold.
  static constexpr std::size_t kMaxDataBytes = std::size_t{64} << 20;

  FontData();
  ~FontData() override;

  void AddRef() { ++mRefCount; }
  // Deletes the data when the last user lets it go.
  void Release();

  // False without any effect when already loaded; otherwise true, the outcome
  // being mInitialized.
  bool Load(FontHost* app, const std::string& path);
  // A one-layer font from an image (not owned) and a width file. The data
  // takes the default application, which builds the font's scaled glyph images.
  bool LoadLegacy(Image* image, const std::string& widthsFile);

  bool HandleCommand(ListDataElement* line) override;
  // Shows the message through the application; always false.
  bool Error(const std::wstring& message) override;
  bool GetLayer(DataElement* value, FontLayer** out);

  // The same loads from file contents already in memory (the fuzz target).
  bool LoadFromBytes(FontHost* app, const std::string& path, const unsigned char* data, std::size_t size);
  bool LoadLegacyFromBytes(Image* image, const std::string& widthsFile, const unsigned char* data, std::size_t size);

 private:
  // Recorded while a command runs; the first of this order is reported at its end.
  enum Recorded { kNone = 0, kCountError = 1, kTypeError = 2, kSizeError = 4 };
  struct CommandState {
    int recorded = kNone;
    void Record(int e) { recorded |= e; }
  };
  struct Command;
  using Handler = bool (FontData::*)(ListDataElement* line, CommandState& state, const Command& command);
  struct Command {
    const wchar_t* name;
    int count;  // the command word included
    Handler handler;
    int FontLayer::*field;  // the field a plain number command sets
  };
  static const Command kCommands[];

  void BeginLoad(FontHost* app, const std::string& path);
  // Counts data about to be allocated against kMaxDataBytes; false (reported) beyond it.
  bool Reserve(std::size_t bytes);
  bool ReportRecorded(const CommandState& state);
  // Per-character commands: reads the layer and the characters, checks the two
  // lists' sizes; false when nothing is to be stored.
  bool ReadCharCommand(ListDataElement* line, CommandState& state, FontLayer** layer, std::vector<std::wstring>* chars,
                       std::size_t valueCount);
  // The per-character number commands: one int of each character's data.
  bool SetCharNumbers(ListDataElement* line, CommandState& state, int CharData::*field);

  bool CmdDefine(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdCreateHorzSpanRectList(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdSetDefaultPointSize(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdSetCharMap(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdCreateLayer(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdCreateLayerFrom(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerRequireTags(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerExcludeTags(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerPointRange(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetImage(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetDrawMode(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetColorMult(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetColorAdd(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetNumber(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetOffset(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetCharWidths(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetImageMap(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetCharOffsets(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetKerningPairs(ListDataElement* line, CommandState& state, const Command& command);
  bool CmdLayerSetCharOrders(ListDataElement* line, CommandState& state, const Command& command);

  bool AddLayer(const std::wstring& name, const FontLayer* from);
  bool LayerTags(ListDataElement* line, CommandState& state, bool required);
  bool LayerColor(ListDataElement* line, CommandState& state, bool add);
  bool ParseWidths(Image* image, const unsigned char* data, std::size_t size);

  std::size_t mDataBytes = 0;
};

}  // namespace Vireo
