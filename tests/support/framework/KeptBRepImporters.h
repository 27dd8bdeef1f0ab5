#pragma once
// The converter's factory for the connector's B-rep importer, for programs that link the
// connector: every importer it makes is also held in `importers`, so that the importers of a
// series of multi-threaded translations stay alive until the last one has finished the
// post-processing of all of them. Clear the list when the series has ended.
#include <vector>

#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepImporter.h"

namespace xtorv::test {

inline QIROConverter::ImporterFactory keptBRepImporters(
    std::vector<QIROHandle<QIROImportRepresentation>>& importers) {
  return [&importers](QIRODocument* document, QIROImportRepresentation*& out) {
    QIROBRepImporter* made = nullptr;
    const VELIResult result =
        QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(document), made);
    importers.emplace_back(made);
    out = made;
    return result;
  };
}

}  // namespace xtorv::test
