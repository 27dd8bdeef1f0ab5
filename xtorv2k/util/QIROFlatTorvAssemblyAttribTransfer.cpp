/*
 * Writes and reads named attributes on kernel entities for flattened assemblies. An instance name
 * is built up by prefixing: each call looks up the name the entity has and puts the new one in
 * front, so the order of calls decides the order of the joined names, with the last one given
 * standing first. The cut-tool mark is a separate integer attribute, and its test shares only the
 * attribute's name with the code that sets it.
 */
#include "util/QIROFlatTorvAssemblyAttribTransfer.h"

#include <string>

#include "qirobase/QIROString.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "util/tv_kernelblock.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/api_named_attrib.h"

namespace {

constexpr const char* kNameAttribute = "ATTRIB_XTORV_NAME";
constexpr const char* kCutToolAttribute = "VELATTRIB_ASSY_CUT_TOOL";

}  // namespace

void QIROFlatTorvAssemblyAttribTransfer::SetInstanceName(ENTITY* entity, const QIROString& name,
                                                         bool assembly) {
  if (entity == nullptr || name.IsEmpty()) return;
  // With the name "Frame" on an entity already called "Bolt", the result is "Frame|Bolt" for an
  // assembly and "Frame;Bolt" otherwise.
  const char* separator = assembly ? "|" : ";";
  xtorv2k::detail::inApiBlock([&] {
    ATTRIB_GEN_NAME* found = nullptr;
    api_find_named_attribute(entity, kNameAttribute, found);
    if (ATTRIB_GEN_WSTRING* wide = dynamic_cast<ATTRIB_GEN_WSTRING*>(found)) {
      // Wide text stays wide: the attribute is written anew with the joined text.
      const QIROString value = name + QIROString(separator) + QIROStringFromUnicodeWChars(wide->value());
      Tv_AttribTransfer::SetStringAttrib(entity, kNameAttribute, value, true, SplitCopy,
                                         MergeKeepKept, TransIgnore, CopyCopy, true);
    } else if (ATTRIB_GEN_STRING* narrow = dynamic_cast<ATTRIB_GEN_STRING*>(found)) {
      // The joined text is a string of its own, complete before set_value replaces the text it was
      // built from.
      const std::string value = name.str() + separator + narrow->value();
      narrow->set_value(value.c_str());
    } else {
      Tv_AttribTransfer::SetStringAttrib(entity, kNameAttribute, name, true, SplitCopy,
                                         MergeKeepKept, TransIgnore, CopyCopy, true);
    }
  });
}

bool QIROFlatTorvAssemblyAttribTransfer::SetAssemblyCutToolAttrib(ENTITY* entity) {
  return Tv_AttribTransfer::SetIntegerAttrib(entity, kCutToolAttribute, 1, true, SplitCopy,
                                             MergeKeepKept, TransIgnore, CopyCopy);
}

bool QIROFlatTorvAssemblyAttribTransfer::IsAssemblyCutTool(ENTITY* entity) {
  if (entity == nullptr) return false;
  ATTRIB_GEN_NAME* found = nullptr;
  // Presence alone counts: the stored integer is not read, and a failed lookup means no mark.
  return api_find_named_attribute(entity, kCutToolAttribute, found).ok() && found != nullptr;
}
