#pragma once
// Test kit for the connector's kernel classes: a probe attribute that records the order in which
// entities are lost, saved-model text split into records (to corrupt one field of a good model),
// and small entity makers.
#include <functional>
#include <string>
#include <vector>

#include "veltorv/ATTRIB.h"
#include "veltorv/entity_macros.h"
#include "veltorv/outcome.h"

class ENTITY_LIST;

extern int XTORV2K_TEST_PROBE_TYPE;
extern restore_def_list XTORV2K_TEST_PROBE_subclasses;

namespace xtorv2k::test {

// An attribute that appends its owner's type name to probeLog() when it is lost (which happens
// when its owner is lost). Not saved.
class ProbeAttrib : public ATTRIB {
public:
  explicit ProbeAttrib(ENTITY* owner = nullptr) : ATTRIB(owner) {}
  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  bool savable() const override { return false; }
  void lose() override;
};

std::vector<std::string>& probeLog();

// A saved model: header line, one line per record, trailer.
struct SavedText {
  std::string header;
  std::vector<std::string> records;
  std::string trailer;

  static SavedText parse(const std::string& text);
  std::string text() const;
  // The index of the nth record whose identification chain is chain; -1 when there is none.
  int find(const std::string& chain, int nth = 0) const;
  // The tokens of record index (chain first, ";" last). Literals must hold no blanks.
  std::vector<std::string> tokens(int index) const;
  void setTokens(int index, const std::vector<std::string>& tokens);
};

// text with token tokenIndex (0 = the chain) of the nth record of chain replaced by token.
std::string withToken(const std::string& text, const std::string& chain, int tokenIndex,
                      const std::string& token, int nth = 0);
// The reference ("$<index>") to the nth record of chain; "$-2" (no record) when there is none.
std::string referenceTo(const std::string& text, const std::string& chain, int nth = 0);

// The record's fields after its chain and the first `skip` fields, joined by blanks, without the
// closing ";".
std::string fieldsAfter(const std::vector<std::string>& tokens, int skip);

// One of the connector's sixteen attribute classes, made with distinctive field values.
struct AttributeKind {
  const char* name;                      // the saved type name
  std::function<ATTRIB*(ENTITY*)> make;  // attaches a new attribute to the owner
};
// All sixteen, in registration order.
const std::vector<AttributeKind>& attributeKinds();

// A text naming an attribute's class and the values of its fields (independent of the classes'
// own save and copy code), e.g. "layer multi 3 [3,5,8]" or "mark 5 pointer".
std::string describe(const ATTRIB* a);
// describe() of every attribute of e's chain, joined by " | ".
std::string describeChain(const ENTITY* e);

// Entities alive now.
int liveCount();

// Restores text; the top entities go to restored.
outcome restoreText(const std::string& text, ENTITY_LIST& restored);
// The saved text of entity and everything it refers to; empty when the save fails.
std::string saveText(ENTITY* entity);

}  // namespace xtorv2k::test
