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
// The loops of the face in chain order.
std::vector<LOOP*> loopsOf(FACE* face);

}  // namespace xtorv::test
