#pragma once
// Reading kernel topology in tests: the first face of a body and the loops of a face as lists,
// without the kernel's own listing functions, so that tests of those stay independent.
#include <vector>

class BODY;
class FACE;
class LOOP;

namespace xtorv::test {

// The first face of the body's first shell (the body must have one).
FACE* firstFace(BODY* body);
// The faces of the body's first shell in chain order.
std::vector<FACE*> facesOf(BODY* body);
// The loops of the face in chain order.
std::vector<LOOP*> loopsOf(FACE* face);
// The coedges of the loop counted along next until the chain closes or ends (at most 1000, so a
// broken chain still ends).
int coedgeCount(LOOP* loop);

}  // namespace xtorv::test
