#pragma once
// The kernel's own listings of a body's edges and faces as vectors, in kernel order, for tests of
// operations other than the listings themselves.
#include <vector>

class EDGE;
class ENTITY;
class FACE;

namespace xtorv::test {

std::vector<EDGE*> listedEdges(ENTITY* entity);
std::vector<FACE*> listedFaces(ENTITY* entity);

}  // namespace xtorv::test
