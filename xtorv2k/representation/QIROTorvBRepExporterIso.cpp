// The exporter's iso-parametric segments: lines of constant u or v across a face, cut to it.
#include <vector>

#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "representation/QIROTorvBRepExporter.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/face_box.h"
#include "veltorv/sg_param_line.h"

namespace {

// Steps evenly spaced values of u or v over a face's own parameter box, lays the surface line of
// each value, trims it to the face and returns the pieces as triples of doubles. The two public
// queries turn their input into an entity and meet in isoSegments, which runs one guarded call per
// line. A kernel error in one line turns the answer into a failure, but the lines after it are
// still tried. The array is allocated here and belongs to the caller until a delete method takes
// it back.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;

// The pieces of one line on the face, appended as (parameter, start, end). Kernel errors pass to
// the caller's block.
void appendLine(FACE* face, const surface& sf, bool inU, double parameter, const VELbox& faceBox,
                std::vector<double>& values) {
  surf_surf_int* intersections = nullptr;
  surface* lineSurface = nullptr;
  ff_header* header = nullptr;
  ENTITY_LIST edges;
  // What was made is freed on every road out, also when a kernel error leaves the line: the
  // edges through an API block of their own, which never throws.
  struct Cleanup {
    // References, so that the destructor sees what the kernel calls have stored by then and not
    // the nulls of the start. The guard is declared after the list, so it runs while edges still
    // exists.
    surf_surf_int*& intersections;
    surface*& lineSurface;
    ff_header*& header;
    ENTITY_LIST& edges;
    ~Cleanup() {
      api_del_entity_list(edges);
      delete lineSurface;
      sg_delete_ss_list(intersections);
      sg_delete_ff_header(header);
    }
  } cleanup{intersections, lineSurface, header, edges};

  // A line of constant u runs along v, so the u value goes to the v line call, and the other way
  // round.
  if (inU) {
    sg_surface_v_param_line(sf, parameter, faceBox, intersections, lineSurface);
  } else {
    sg_surface_u_param_line(sf, parameter, faceBox, intersections, lineSurface);
  }
  // A line without a curve adds nothing and is no error.
  if (intersections == nullptr || intersections->cur == nullptr) return;
  sg_trim_curves_to_face(face, nullptr, sf, lineSurface, intersections, header, 0.0);
  sg_make_curve_edges(face, nullptr, intersections, header, edges);
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* edge = static_cast<const EDGE*>(edges[i]);
    if (edge == nullptr) continue;
    values.push_back(parameter);
    values.push_back(edge->start_param());
    values.push_back(edge->end_param());
  }
}

// appendLine inside an exception block of its own: the kernel error number, or 0.
int appendLineGuarded(FACE* face, const surface& sf, bool inU, double parameter, const VELbox& faceBox,
                      std::vector<double>& values) {
  int error = 0;
  EXCEPTION_BEGIN
    appendLine(face, sf, inU, parameter, faceBox, values);
  EXCEPTION_END(error)
  return error;
}

}  // namespace

VELIResult QIROTorvBRepExporter::isoSegments(ENTITY* entity, bool inU, int count, int& n, double*& segments) {
  VELIResult answer = kFailure;
  FACE* face = entity != nullptr && is_FACE(entity) ? static_cast<FACE*>(entity) : nullptr;
  // A refusal here leaves n and segments as the caller had them; past it both are written.
  if (face == nullptr || face->geometry() == nullptr || count < 1) return answer;
  answer = kOk;
  std::vector<double> values;

  API_LOGGING_BEGIN
    int outerError = 0;
    EXCEPTION_BEGIN
      SURFACE* copy = face->geometry()->trans_surface(VELtransf(), face->sense() == REVERSED);
      if (copy == nullptr) sys_error(veltorv::out_of_memory_error());
      // sf refers into copy, so copy is given up only after the last line.
      const surface& sf = copy->equation();
      const VELbox faceBox = get_face_box(face, nullptr);
      VELpar_box parBox;
      sg_get_face_par_box(face, parBox);
      const VELinterval range = inU ? parBox.u_range() : parBox.v_range();
      // Dividing by count + 1 keeps the lines off both ends: for 0 to 1 and count 3 the step is
      // 0.25, giving 0.25, 0.5 and 0.75.
      const double step = range.length() / (count + 1);
      double parameter = range.start_pt() + step;
      for (int k = 1; k <= count; ++k, parameter += step) {
        if (appendLineGuarded(face, sf, inU, parameter, faceBox, values) != 0) answer = kFailure;
      }
      copy->lose();
    EXCEPTION_END(outerError)
    if (outerError != 0) answer = kFailure;
  API_LOGGING_END

  n = static_cast<int>(values.size() / 3);
  // Allocated for n 0 too, and after a kernel error, so the caller has an array to hand back in
  // either case.
  segments = new double[static_cast<std::size_t>(n) * 3];
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) * 3; ++i) segments[i] = values[i];
  return answer;
}

VELIResult QIROTorvBRepExporter::GetIsoParametricSegments(const QIROIdentifier& face, bool inU, int count, int& n,
                                                          double*& segments) {
  return isoSegments(QIROTorvEntityUtils::GetEntity(face.GetNativePointer()), inU, count, n, segments);
}

VELIResult QIROTorvBRepExporter::NativeGetIsoParametricSegments(void* face, bool inU, int count, int& n,
                                                                double*& segments) {
  return isoSegments(live_entity(face), inU, count, n, segments);
}

// Matches the new[] of isoSegments. The null left behind makes a second call harmless.
VELIResult QIROTorvBRepExporter::DeleteIsoParametricSegments(double*& segments) {
  delete[] segments;
  segments = nullptr;
  return kOk;
}

VELIResult QIROTorvBRepExporter::NativeDeleteIsoParametricSegments(double*& segments) {
  return DeleteIsoParametricSegments(segments);
}
