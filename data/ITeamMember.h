#pragma once
// Anything that belongs to a side: players, both NPC kinds, plants and the structures.
#include "data/NPC_Class.h"

class ITeamMember {
public:
    virtual ~ITeamMember() = default;
    virtual NPC_Class GetTeamClass() const = 0;
};
