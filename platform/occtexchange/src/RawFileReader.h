#pragma once
// Reads a STEP or IGES file with OCCT's readers and its document layer, with shape fixing
// switched off, into the records of a RawSourceModel: the shapes as the translators make them,
// with the names, colours and layers the file gives. Translator messages are silenced. Reads are
// serialised (OCCT's reader parameters are process-wide).
#include <functional>
#include <string>

#include <TDocStd_Document.hxx>

#include "RawSourceModel.h"

namespace occtexchange::detail {

// The folder and name of the shape-processing resource that switches fixing off.
std::string rawReadResourceFolder();
const char* rawReadResourceName();

// False with a one-line reason for a file that cannot be read: missing, empty, not STEP or
// IGES by its name, not parsed, nothing translated, or translated with failures.
bool readRawFile(const std::string& path, RawSourceModel& model, std::string& error);

// What is done with a file's document before it is closed: false with a one-line `error` when
// the document does not hold what the reader wants. `sourceSystem` is "STEP" or "IGES".
using RawDocumentVisit = std::function<bool(const Handle(TDocStd_Document)& document,
                                            const std::string& sourceSystem, std::string& error)>;
// Reads the file into a document of OCCT's document layer as readRawFile does (the same
// refusals), runs `visit` on it and closes it; OCCT failures inside `visit` are caught and
// reported.
bool visitRawDocument(const std::string& path, const RawDocumentVisit& visit, std::string& error);

}  // namespace occtexchange::detail
