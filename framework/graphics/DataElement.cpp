/*
 * Makes a list the sole owner of its elements: copies go through the virtual Duplicate, so nested
 * lists are copied to their full depth.
 */
#include "framework/graphics/DataElement.h"

namespace Vireo {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
  mElementVector.reserve(other.mElementVector.size());
  for (const DataElement* e : other.mElementVector) mElementVector.push_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
  // Without this check Clear would delete the very elements about to be duplicated.
  if (this == &other) return *this;
  Clear();
  mElementVector.reserve(other.mElementVector.size());
  for (const DataElement* e : other.mElementVector) mElementVector.push_back(e->Duplicate());
  return *this;
}

ListDataElement::~ListDataElement() { Clear(); }

void ListDataElement::Clear() {
  for (DataElement* e : mElementVector) delete e;
  mElementVector.clear();
}

}  // namespace Vireo
