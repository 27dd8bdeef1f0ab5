/*
 * Makes one sample of each connector attribute class, turns attributes into comparable strings,
 * and edits saved models token by token. Tests attach samples through attributeKinds(), save or
 * alter the owner, and compare describe() or describeChain() before and after. SavedText splits a
 * saved model into lines so that withToken can damage one field and leave the other records alone.
 * A probe attribute, registered with the kernel like a real class, writes to a shared log when it
 * is lost.
 */
#include "xtorv2k/util/kernel_class_test_kit.h"

#include <cstring>
#include <sstream>

#include "support/kernel/ModelText.h"
#include "util/tv_attdwtl.h"
#include "util/tv_attmark.h"
#include "util/tv_attsrf.h"
#include "util/tv_attvardo.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/PLANE.h"
#include "veltorv/entity_registry.h"

int XTORV2K_TEST_PROBE_TYPE = 0;
// Defined ahead of probeRegistration, which takes it as an argument: objects in one source file
// are initialised in the order they are defined.
restore_def_list XTORV2K_TEST_PROBE_subclasses;

namespace {

ENTITY* restoreProbe() {
  xtorv2k::test::ProbeAttrib* made = new xtorv2k::test::ProbeAttrib();
  if (made != nullptr) made->restore_common();
  return made;
}

restore_def probeRegistration(ATTRIB_subclasses, "xtorv2k_test_probe", &XTORV2K_TEST_PROBE_TYPE,
                              restoreProbe, XTORV2K_TEST_PROBE_subclasses);

}  // namespace

namespace xtorv2k::test {

// The assignment has to come before fixup_copy, since it would overwrite whatever fixup_copy sets
// in the copy.
ENTITY* ProbeAttrib::make_copy() const {
  ProbeAttrib* copy = new ProbeAttrib();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

// Level 0 asks for the most derived type and level 2 is the probe's own depth, so both give its
// type. Level 1 goes to ATTRIB and deeper levels give -1. Negative levels climb towards the base:
// identity(-1) becomes ATTRIB::identity(0).
int ProbeAttrib::identity(int level) const {
  if (level == 0 || level == 2) return XTORV2K_TEST_PROBE_TYPE;
  if (level > 2) return -1;
  if (level < 0) return ATTRIB::identity(level + 1);
  return ATTRIB::identity(level);
}

const char* ProbeAttrib::type_name() const { return "xtorv2k_test_probe"; }
int ProbeAttrib::size() const { return static_cast<int>(sizeof(ProbeAttrib)); }

void ProbeAttrib::lose() {
  // A repeated call or a backup copy leaves no entry, so the log holds one line for each real
  // loss.
  if (is_lost() || is_backup_copy()) return;
  // The owner is read before ATTRIB::lose() runs, while the link to it can still be relied on.
  probeLog().push_back(owner() != nullptr ? owner()->type_name() : "(none)");
  ATTRIB::lose();
}

// One log serves every probe in the process and is never emptied here; callers get a reference and
// can clear it themselves.
std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

// The first line is the header and the lines up to END are records, numbered from 0 as the "$n"
// references count them. Anything after END is dropped, and a text without END leaves the trailer
// empty.
SavedText SavedText::parse(const std::string& text) {
  SavedText saved;
  std::istringstream in(text);
  std::string line;
  std::getline(in, saved.header);
  while (std::getline(in, line)) {
    if (line == "END") {
      saved.trailer = line;
      break;
    }
    saved.records.push_back(line);
  }
  return saved;
}

// Undoes parse(): a text that ends with END and a newline comes back unchanged if no record was
// edited.
std::string SavedText::text() const {
  std::string out = header + "\n";
  for (const std::string& r : records) out += r + "\n";
  out += trailer + "\n";
  return out;
}

int SavedText::find(const std::string& chain, int nth) const {
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    const std::string& r = records[static_cast<std::size_t>(i)];
    // The added space makes the whole chain match, so "tv_part" does not find a "tv_parts" record.
    // nth counts from 0 and drops only on a match: with nth = 1 the first match lowers it to 0 and
    // the second is returned.
    if (r.compare(0, chain.size() + 1, chain + " ") == 0 && nth-- == 0) return i;
  }
  return -1;
}

std::vector<std::string> SavedText::tokens(int index) const {
  std::vector<std::string> out;
  // at() throws for an index outside the records, including the -1 that find() gives when nothing
  // matches.
  std::istringstream in(records.at(static_cast<std::size_t>(index)));
  std::string token;
  while (in >> token) out.push_back(token);
  return out;
}

void SavedText::setTokens(int index, const std::vector<std::string>& tokens) {
  std::string line;
  for (const std::string& t : tokens) line += (line.empty() ? "" : " ") + t;
  records.at(static_cast<std::size_t>(index)) = line;
}

std::string fieldsAfter(const std::vector<std::string>& tokens, int skip) {
  std::string out;
  // Token 0 is the type chain, so skip counts the tokens after it, and the last token is left out
  // as well. A ten-token record with skip 3 yields tokens 4 to 8. Writing i + 1 < size() also
  // keeps an empty vector from wrapping around.
  for (std::size_t i = 1 + static_cast<std::size_t>(skip); i + 1 < tokens.size(); ++i) {
    out += (out.empty() ? "" : " ") + tokens[i];
  }
  return out;
}

std::string withToken(const std::string& text, const std::string& chain, int tokenIndex,
                      const std::string& token, int nth) {
  SavedText saved = SavedText::parse(text);
  const int index = saved.find(chain, nth);
  // A missing record or token gives the text back unchanged, so a caller that relies on the damage
  // must check that the result differs.
  if (index < 0) return text;
  std::vector<std::string> tokens = saved.tokens(index);
  if (tokenIndex < 0 || tokenIndex >= static_cast<int>(tokens.size())) return text;
  tokens[static_cast<std::size_t>(tokenIndex)] = token;
  saved.setTokens(index, tokens);
  return saved.text();
}

std::string referenceTo(const std::string& text, const std::string& chain, int nth) {
  const int index = SavedText::parse(text).find(chain, nth);
  // A chain that is not found gives "$-2", which cannot be mistaken for the index of a record.
  return "$" + std::to_string(index < 0 ? -2 : index);
}

namespace {

// Only the address matters: it gives the mark a non-null pointer that stays valid for the whole
// run.
int markTarget = 0;

std::string interval(const VELinterval& i) {
  if (i.type() == interval_unknown) return "unset";
  std::ostringstream out;
  out << "[" << i.start_pt() << "," << i.end_pt() << "]";
  return out.str();
}

template <class RangeAttrib>
void setRanges(RangeAttrib* a) {
  // The two ranges differ, so a swap of u and v shows up in the description.
  a->u_range = VELinterval(0.0, 1.0);
  a->v_range = VELinterval(2.0, 3.5);
}

}  // namespace

// The order is a contract: the tests' tables are matched to this list by index, and the model test
// picks entries 1 and 2 directly. Each call of make attaches a new attribute to the given owner.
const std::vector<AttributeKind>& attributeKinds() {
  static const std::vector<AttributeKind> kinds = {
      {"attrib_dwtl_iges", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_IGES(o); }},
      {"attrib_dwtl_iges_layer",
       [](ENTITY* o) -> ATTRIB* {
         auto* a = new ATTRIB_DWTL_IGES_LAYER(o);
         int values[3] = {3, 5, 8};
         a->set_mult_layer(3, values);
         return a;
       }},
      {"attrib_dwtl_iges_label",
       [](ENTITY* o) -> ATTRIB* {
         auto* a = new ATTRIB_DWTL_IGES_LABEL(o);
         a->subscript = 2;
         std::strcpy(a->label, "AB");
         return a;
       }},
      {"attrib_dwtl_iges_color",
       [](ENTITY* o) -> ATTRIB* {
         auto* a = new ATTRIB_DWTL_IGES_COLOR(o);
         a->color_number = 9;
         a->rgb[0] = 0.25;
         a->rgb[1] = 0.5;
         a->rgb[2] = 0.75;
         std::strcpy(a->color_name, "teal");
         return a;
       }},
      {"attrib_dwtl_iges_LINEWEIGHT", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_IGES_LINEWEIGHT(o); }},
      {"attrib_dwtl_iges_de_entry", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_IGES_DE_ENTRY(o, 42); }},
      {"attrib_dwtl_iges_linefont", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_IGES_LINEFONT(o); }},
      {"attrib_dwtl_iges_torv_surf_range",
       [](ENTITY* o) -> ATTRIB* {
         auto* a = new ATTRIB_DWTL_IGES_TORV_SURF_RANGE(o);
         setRanges(a);
         return a;
       }},
      {"attrib_dwtl_iges_surf_range",
       [](ENTITY* o) -> ATTRIB* {
         auto* a = new ATTRIB_DWTL_IGES_SURF_RANGE(o);
         setRanges(a);
         return a;
       }},
      {"attrib_dwtl_iges_srfmap",
       [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_IGES_SRFMAP(o, IGES_SRF_MAPPING(3)); }},
      {"attrib_dwtl_vda", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_DWTL_VDA(o); }},
      {"attrib_vda", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_VDA(o, "a/b", 7); }},
      {"Attrib_Vardo_Geometric", [](ENTITY* o) -> ATTRIB* { return new ATTRIB_VARDO_GEOMETRIC(o); }},
      {"AttDW_Mark",
       [](ENTITY* o) -> ATTRIB* {
         AttDW_Mark::setPtr(o, Gk_Marker(5), &markTarget);
         // setPtr is not asked for the attribute it attached, so it is looked up on the owner
         // through its three type levels.
         return find_attrib(o, ATTRIB_VARDO_GEOMETRIC_TYPE, AttDW_Vardo_TYPE, AttDW_Mark_TYPE);
       }},
      {"Attrib_Analytic_Srf",
       [](ENTITY* o) -> ATTRIB* {
         // Every call makes its own plane, so the use count of one sample is not raised by
         // another.
         return new ATTRIB_ANALYT_SURF(o, new PLANE(VELposition(0, 0, 2), VELunit_vector(0, 0, 1)));
       }},
      {"AttDW_Vardo", [](ENTITY* o) -> ATTRIB* { return new AttDW_Vardo(o); }},
  };
  return kinds;
}

// Derived classes are tested ahead of their bases: AttDW_Mark before AttDW_Vardo, and that before
// ATTRIB_VARDO_GEOMETRIC. A base test that also accepts subclasses would otherwise claim them. A
// new class belongs above its base, and changed wording must be matched in the tests' expected
// strings.
std::string describe(const ATTRIB* a) {
  std::ostringstream out;
  if (a == nullptr) return "null";
  if (is_ATTRIB_DWTL_IGES_LAYER(a)) {
    auto* l = static_cast<const ATTRIB_DWTL_IGES_LAYER*>(a);
    int values[10] = {};
    int* v = values;
    out << "layer " << (l->get_mult_layer(v) ? "multi " : "single ") << l->get_layer_size();
    if (l->get_layer_type() == 1) {
      out << " [";
      // values was filled by get_mult_layer above, so the list has to be printed after that call.
      // The bound of 10 is the size of the array; layers 3, 5 and 8 print as [3,5,8].
      for (int i = 0; i < l->get_layer_size() && i < 10; ++i) out << (i > 0 ? "," : "") << values[i];
      out << "]";
    }
  } else if (is_ATTRIB_DWTL_IGES_LABEL(a)) {
    auto* l = static_cast<const ATTRIB_DWTL_IGES_LABEL*>(a);
    out << "label " << l->subscript << " " << l->label;
  } else if (is_ATTRIB_DWTL_IGES_COLOR(a)) {
    auto* c = static_cast<const ATTRIB_DWTL_IGES_COLOR*>(a);
    out << "color " << c->color_number << " " << c->rgb[0] << " " << c->rgb[1] << " " << c->rgb[2] << " "
        << c->color_name;
  } else if (is_ATTRIB_DWTL_IGES_LINEWEIGHT(a)) {
    out << "weight " << static_cast<const ATTRIB_DWTL_IGES_LINEWEIGHT*>(a)->weight;
  } else if (is_ATTRIB_DWTL_IGES_DE_ENTRY(a)) {
    out << "de " << static_cast<const ATTRIB_DWTL_IGES_DE_ENTRY*>(a)->get_de_entry();
  } else if (is_ATTRIB_DWTL_IGES_LINEFONT(a)) {
    out << "font " << static_cast<const ATTRIB_DWTL_IGES_LINEFONT*>(a)->pattern;
  } else if (is_ATTRIB_DWTL_IGES_TORV_SURF_RANGE(a)) {
    auto* r = static_cast<const ATTRIB_DWTL_IGES_TORV_SURF_RANGE*>(a);
    out << "torv range " << interval(r->u_range) << " " << interval(r->v_range);
  } else if (is_ATTRIB_DWTL_IGES_SURF_RANGE(a)) {
    auto* r = static_cast<const ATTRIB_DWTL_IGES_SURF_RANGE*>(a);
    out << "iges range " << interval(r->u_range) << " " << interval(r->v_range);
  } else if (is_ATTRIB_DWTL_IGES_SRFMAP(a)) {
    out << "srfmap " << static_cast<int>(static_cast<const ATTRIB_DWTL_IGES_SRFMAP*>(a)->get_srf_mapping());
  } else if (is_ATTRIB_DWTL_IGES(a)) {
    out << "iges";
  } else if (is_ATTRIB_VDA(a)) {
    auto* v = static_cast<const ATTRIB_VDA*>(a);
    out << "vda " << v->number() << " " << (v->pathname() != nullptr ? v->pathname() : "(no path)");
  } else if (is_ATTRIB_DWTL_VDA(a)) {
    out << "vda base";
  } else if (is_AttDW_Mark(a)) {
    auto* m = static_cast<const AttDW_Mark*>(a);
    // The address itself would vary between runs, so only its presence is printed.
    out << "mark " << m->getMarker().value() << (m->pointer() != nullptr ? " pointer" : " no pointer");
  } else if (is_AttDW_Vardo(a)) {
    out << "vardo";
  } else if (is_ATTRIB_VARDO_GEOMETRIC(a)) {
    out << "vardo geometric";
  } else if (is_ATTRIB_ANALYT_SURF(a)) {
    const ENTITY* s = static_cast<const ATTRIB_ANALYT_SURF*>(a)->surface;
    if (s == nullptr) {
      out << "surface none";
    } else if (is_PLANE(s)) {
      // The use count is part of the text, so a surface shared between an original and its copy
      // would read differently from two separate ones.
      out << "surface plane z=" << static_cast<const PLANE*>(s)->def().root_point().z() << " uses "
          << s->use_count();
    } else {
      out << "surface other";
    }
  } else {
    out << a->type_name();
  }
  return out.str();
}

std::string describeChain(const ENTITY* e) {
  std::string out;
  // Attributes appear in chain order, so two owners with the same attributes in a different order
  // compare unequal. A null entity and one without attributes both give an empty string.
  for (const ATTRIB* a = e != nullptr ? e->attrib() : nullptr; a != nullptr; a = a->next()) {
    out += (out.empty() ? "" : " | ") + describe(a);
  }
  return out;
}

// The count covers every live entity, so tests compare it with a baseline taken at their start.
int liveCount() { return live_entity_count(); }

outcome restoreText(const std::string& text, ENTITY_LIST& restored) {
  return xtorv::test::restoreModelText(text, restored);
}

std::string saveText(ENTITY* entity) { return xtorv::test::modelText(entity); }

}  // namespace xtorv2k::test
