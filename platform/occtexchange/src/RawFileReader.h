#pragma once
// Reads a STEP or IGES file with OCCT's readers and its document layer, with shape fixing
// switched off, into the records of a RawSourceModel: the shapes as the translators make them,
// with the names, colours and layers the file gives. Translator messages are silenced. Reads are
// serialised (OCCT's reader parameters are process-wide).
#include <string>

#include "RawSourceModel.h"

namespace occtexchange::detail {

// The folder and name of the shape-processing resource that switches fixing off.
std::string rawReadResourceFolder();
const char* rawReadResourceName();

// False with a one-line reason for a file that cannot be read: missing, empty, not STEP or
// IGES by its name, not parsed, nothing translated, or translated with failures.
bool readRawFile(const std::string& path, RawSourceModel& model, std::string& error);

}  // namespace occtexchange::detail
