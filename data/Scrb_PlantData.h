#pragma once
// Definition asset of a kind of planted defender. For now it holds the values the plants' damage and
// team rules read.
#include "data/NPC_Class.h"

struct Scrb_PlantData {
    int health = 100;
    // The plant's team as other actors see it.
    NPC_Class plantClass = NPC_Class::Plant;
};
