#pragma once
// The playable characters as the match spawns them, two per side, with the bullets, sprites and display
// models their definition assets (content/assets/characters, players, weapons) name.
#include <memory>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"

namespace content {

// Template paths: "Personajes/<name>" plays, "Personajes/Vista/<name>" only shows in the selection viewer.
constexpr std::string_view RutaPersonajes = "Personajes/";
constexpr std::string_view RutaVistas = "Personajes/Vista/";

// Registers all of it. Call before any character, player or weapon asset loads: assets are read once per
// run, and a reference to a template or sprite not registered yet is rejected.
void registerCharacterTemplates(engine::Engine& engine);

// A bullet template: a small unlit sphere with a trail, flying without gravity.
engine::GameObject& plantillaDeBala(const char* nombre, engine::Color color);

// The parameters every player character's animator has.
std::shared_ptr<const engine::AnimatorController> controladorDeJugador();

}  // namespace content
