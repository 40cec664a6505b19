#pragma once
// The values of the descriptor language: a single token or a list of values.

#include <string>
#include <vector>

namespace Vireo {

class DataElement {
 public:
  explicit DataElement(bool isList) : mIsList(isList) {}
  virtual ~DataElement() = default;
  // A new deep copy, owned by the caller.
  virtual DataElement* Duplicate() const = 0;

  bool mIsList;
};

class SingleDataElementW : public DataElement {
 public:
  SingleDataElementW() : DataElement(false) {}
  explicit SingleDataElementW(const std::wstring& value) : DataElement(false), mString(value) {}
  SingleDataElementW(const SingleDataElementW& other) : DataElement(false), mString(other.mString) {}
  SingleDataElementW& operator=(const SingleDataElementW&) = default;
  DataElement* Duplicate() const override { return new SingleDataElementW(*this); }

  // The token exactly as written, quote characters included.
  std::wstring mString;
};

class ListDataElement : public DataElement {
 public:
  ListDataElement() : DataElement(true) {}
  ListDataElement(const ListDataElement& other);
  // Deletes the own elements, then appends a duplicate of each of other's.
  ListDataElement& operator=(const ListDataElement& other);
  ~ListDataElement() override;
  DataElement* Duplicate() const override { return new ListDataElement(*this); }

  // Deletes every element.
  void Clear();

  // Owned.
  std::vector<DataElement*> mElementVector;
};

}  // namespace Vireo
