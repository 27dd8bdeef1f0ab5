#pragma once
// Entity classes defined by the tests, written the way any kernel user declares a class: a node
// directly below ENTITY and a leaf below the node (the leaf registers first).
#include <string>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"

extern int TEST_NODE_TYPE;
extern restore_def_list TEST_NODE_subclasses;
extern int TEST_LEAF_TYPE;
extern restore_def_list TEST_LEAF_subclasses;
int is_TEST_NODE(const ENTITY* e);
int is_TEST_LEAF(const ENTITY* e);

class TEST_NODE;
// Called with the address of every TEST_NODE destroyed (roll-back copies included) while set, so
// that a test can see whether the kernel freed an entity.
extern void (*test_node_destroyed)(const TEST_NODE* node);

// A node with a number, a real, a name and one reference to another entity.
class TEST_NODE : public ENTITY {
public:
  TEST_NODE() = default;
  explicit TEST_NODE(int value, ENTITY* link = nullptr) : value_(value), link_(link) {}
  TEST_NODE(const TEST_NODE&) = default;
  TEST_NODE& operator=(const TEST_NODE&) = default;
  ~TEST_NODE() override;

  int value() const { return value_; }
  double weight() const { return weight_; }
  const std::string& name() const { return name_; }
  ENTITY* link() const { return link_; }
  void set_value(int value);
  void set_weight(double weight);
  void set_name(const std::string& name);
  void set_link(ENTITY* link);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void debug_ent(FILE* file) const override;
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;
  static int add_method(const METHOD_ID& id, METHOD_FN fn);
  TORV_ROLL_BACK(TEST_NODE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const TEST_NODE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  int value_ = 0;
  double weight_ = 1.0;
  std::string name_;
  ENTITY* link_ = nullptr;
};

// A leaf adds a bounded label (at most 15 characters, as a fixed field holds it).
class TEST_LEAF : public TEST_NODE {
public:
  TEST_LEAF();
  const char* label() const { return label_; }
  void set_label(const char* label);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  TORV_ROLL_BACK(TEST_LEAF)

protected:
  void save_common(ENTITY_LIST& list) const;

private:
  char label_[16];
};
