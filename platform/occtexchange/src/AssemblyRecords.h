#pragma once
// The assembly structure of a STEP or IGES file as OCCT's document layer reads it: definitions
// (assemblies with their components, parts with their shapes), components with their placements
// and the root components (the free shapes, unplaced).
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

namespace occtexchange::detail {

struct AssemblyRecords {
  struct Definition {
    std::string name;
    bool isAssembly = false;
    std::vector<int> components;  // of an assembly
    TopoDS_Shape shape;           // of a part
  };
  struct Component {
    std::string name;
    int definition = -1;
    gp_Trsf placement;
  };

  std::string sourceSystem;
  std::vector<Definition> definitions;
  std::vector<Component> components;
  std::vector<int> roots;
};

// False with a one-line reason for a file that cannot be read (as readRawFile refuses it) or
// that holds no shape.
bool readAssemblyRecords(const std::string& path, AssemblyRecords& records, std::string& error);

}  // namespace occtexchange::detail
