// The admin key: M loads the networked scene from any scene that carries it, a match included, but not
// while a text field is being typed in.
#include <gtest/gtest.h>

#include "content/scenes/scene_registry.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "netplay/InputForAdmins.h"
#include "support/engine_fixture.h"

namespace netplay_test {
namespace {

class AdminKeyTest : public testing_support::EngineTest {
protected:
    // The networked scene is registered as an empty one only if the content lacks it, which is
    // enough here: the tests look at the active scene's name, not at its objects.
    AdminKeyTest() {
        content::registerScenes(eng());
        if (!eng().hasScene(InputForAdmins::EscenaMultijugador))
            eng().registerScene(InputForAdmins::EscenaMultijugador, [] {});
    }
    // Released again after one frame, so that the next call is a new press and not a key still
    // held.
    void pressM() {
        engine::Input::device().pressKey(engine::KeyCode::M);
        stepFrames(1);
        engine::Input::device().releaseKey(engine::KeyCode::M);
        stepFrames(1);
    }
};

TEST_F(AdminKeyTest, MLoadsTheNetworkedSceneAlsoDuringAMatch) {
    for (const char* scene : {"Scn_OpsMap", "Scn_SalaPorCodigo", "Scn_SalaPorCodigoJuego"}) {
        SCOPED_TRACE(scene);
        // No component is added here: each of these scenes has to carry InputForAdmins itself.
        eng().loadSceneNow(scene);
        stepFrames(2);
        pressM();
        EXPECT_EQ(eng().activeSceneName(), InputForAdmins::EscenaMultijugador);
    }
}

TEST_F(AdminKeyTest, OtherKeysAndATypingPlayerStay) {
    engine::GameObject::create("AdminKey").addComponent<InputForAdmins>();
    engine::Input::device().pressKey(engine::KeyCode::N);
    stepFrames(2);
    // No scene has been loaded, so the active name stays empty until a key press loads one.
    EXPECT_EQ(eng().activeSceneName(), "");

    engine::GameObject& canvas = engine::GameObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& events = engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>();
    engine::GameObject& fieldObject = engine::GameObject::create("Campo");
    fieldObject.transform().setParent(&canvas.transform(), false);
    auto& field = fieldObject.addComponent<engine::InputField>();
    stepFrames(1);
    events.setSelectedGameObject(&fieldObject);
    field.activate();
    // Asserted first, because the M below is held back only by this focus; the same press loads
    // the scene once the field is deactivated.
    ASSERT_TRUE(field.isFocused());
    pressM();
    EXPECT_EQ(eng().activeSceneName(), "");
    field.deactivate();
    pressM();
    EXPECT_EQ(eng().activeSceneName(), InputForAdmins::EscenaMultijugador);
}

}  // namespace
}  // namespace netplay_test
