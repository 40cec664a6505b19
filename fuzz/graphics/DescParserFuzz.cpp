// Feeds arbitrary descriptor files to the parser, with a command handler
// that defines names as the font language does and runs every conversion on
// every value.

#include <cstddef>
#include <cstdint>

#include "framework/base/StringHelpers.h"
#include "framework/graphics/DescParserW.h"

namespace {

class FuzzParser : public Vireo::DescParserW {
 public:
  // Tries the conversions on every argument, ignoring their results, then carries out a DEFINE of
  // exactly three elements whose name is a plain word. Any other command counts as handled. Relies
  // on the first element being a plain word.
  bool HandleCommand(Vireo::ListDataElement* command) override {
    auto& e = command->mElementVector;
    for (std::size_t i = 1; i < e.size(); ++i) {
      std::wstring text;
      std::vector<std::wstring> texts;
      std::vector<int> ints;
      std::vector<double> doubles;
      Vireo::ListDataElement list;
      DataToString(e[i], &text);
      DataToStringVector(e[i], &texts);
      DataToIntVector(e[i], &ints);
      DataToDoubleVector(e[i], &doubles);
      if (DataToList(e[i], &list))
        for (const Vireo::DataElement* inner : list.mElementVector) DataToIntVector(inner, &ints);
      DataElementToString(e[i]);
    }
    const auto* word = static_cast<const Vireo::SingleDataElementW*>(e[0]);
    if (Vireo::WStringToUpper(word->mString) != L"DEFINE" || e.size() != 3 || e[1]->mIsList) return true;
    Vireo::DataElement* value;
    if (e[2]->mIsList) {
      auto* list = new Vireo::ListDataElement();
      if (!Dereference(static_cast<Vireo::ListDataElement*>(e[2]), list)) {
        delete list;
        return false;
      }
      value = list;
    } else {
      // A word that is already defined stands for its value, otherwise for itself. Either way it
      // is copied, so the map owns an element apart from the command's.
      const Vireo::DataElement* existing = GetDefine(static_cast<const Vireo::SingleDataElementW*>(e[2])->mString);
      value = CopyElement(existing ? existing : e[2]);
      if (value == nullptr) return false;
    }
    const std::wstring name = Vireo::WStringToUpper(static_cast<const Vireo::SingleDataElementW*>(e[1])->mString);
    // Frees the old value when a name is defined again; for a new name the entry is null and the
    // delete does nothing. The new value is built earlier because it may be copied from this very
    // entry.
    delete mDefineMap[name];
    mDefineMap[name] = value;
    return true;
  }

  bool Load(const std::uint8_t* data, std::size_t size) { return ParseDescriptorBytes(data, size); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzParser parser;
  // The result is dropped, as a refused file is a valid outcome too.
  parser.Load(data, size);
  return 0;
}
