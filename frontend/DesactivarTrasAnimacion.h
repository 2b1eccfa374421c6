#pragma once
// The closing of an animated panel: the panel is hidden once its closing clip has played. Reopening the
// panel meanwhile must stop the routine, or the pending hide would close the reopened panel.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// Waits one frame (the trigger switches the state in it), then the length of the animator's current
// state on layer 0 in scaled seconds, then hides the panel if it still exists.
engine::Routine DesactivarTrasAnimacion(engine::Ref<engine::GameObject> panel,
                                        engine::Ref<engine::Animator> animator);
