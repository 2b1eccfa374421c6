#pragma once
// Side of every fighting actor and of every projectile's owner.

enum class NPC_Class : int { Plant = 0, Zombie = 1, Neutro = 2 };

// The side an actor of `team` fights: Zombie for Plant, Plant for anything else.
constexpr NPC_Class EnemyTeamOf(NPC_Class team) {
    return team == NPC_Class::Plant ? NPC_Class::Zombie : NPC_Class::Plant;
}
