#pragma once
// How a basic NPC approaches its target: head on, around the side, or hanging back.

enum class NPC_Role : int { Frontal = 0, Flanker = 1, Support = 2 };
