#pragma once
// New kernel groups and collections for the importers: each is made in one kernel API block, so
// a failure leaves nothing behind and answers null.
#include "qirotorvbase/Tv_AttribTransfer.h"

class VELCOLLECTION;
class VELGROUP;

// A group that carries the role.
VELGROUP* newRoleGroup(Tv_AttribTransfer::QIROTorvGroupType role);
// A plain collection with the save behaviour given.
VELCOLLECTION* newCollection(int saveBehaviour);
