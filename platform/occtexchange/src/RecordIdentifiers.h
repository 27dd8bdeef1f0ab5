#pragma once
// The identifiers the OCCT source hands out for its records: the record's address, the framework
// type of its kind, the representation that answers for it and the kind's name as type text.
#include "RawSourceModel.h"
#include "qiroovrel/QIROIdentifier.h"

class QIRORepresentation;

namespace occtexchange::detail {

QIROIdentifier identifierOf(const RawSourceModel& model, RecordKind kind, int index,
                            QIRORepresentation* representation);
// The record of that kind an identifier names, or -1.
int recordOf(const RawSourceModel& model, RecordKind kind, const QIROIdentifier& identifier);

}  // namespace occtexchange::detail
