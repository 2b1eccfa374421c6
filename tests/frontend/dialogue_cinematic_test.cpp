/*
 * Checks conversations with characters and cinematics started by walking into a zone. In the first
 * half a trigger notices the player and, on E, gives its starting node to the single dialogue
 * manager, which fills the panel and follows the answers from node to node. In the second half a
 * trigger volume starts a two-second timeline whose signal sets the subtitle. Both take movement
 * from the player while they run and must give it back at the end, so the tests check the enabled
 * flags along with the texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "engine/fx/playable_director.h"
#include "engine/input/input.h"
#include "engine/io/definition_assets.h"
#include "engine/io/file_io.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "frontend/Scr_CinematicManager.h"
#include "frontend/Scr_DialogueManager.h"
#include "frontend/Scr_DialogueTrigger.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;
using NodePtr = std::shared_ptr<DialogueNode>;

// The player's body: what triggers and radius checks see.
engine::GameObject& playerBody(const glm::vec3& at) {
    auto& o = engine::GameObject::create("Player");
    // Without this tag the cinematic zone takes no notice of the body, as a later test shows by
    // changing it.
    o.tag = "Player";
    o.layer = engine::LayerMask::kPlayer;
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>();
    o.addComponent<engine::RigidBody>().isKinematic = true;
    return o;
}

// Answers start with no next node and no exit flag, so choosing one ends the conversation unless
// the test changes it.
NodePtr node(const std::string& line, int options) {
    auto n = std::make_shared<DialogueNode>();
    n->npcMessage = line;
    for (int i = 0; i < options; ++i) n->options.push_back({"Answer " + std::to_string(i), nullptr, false});
    return n;
}

class DialogueTest : public testing_support::EngineTest {
protected:
    DialogueTest() {
        // The movement sits on a rig of its own so that its gravity never moves the body the checks see.
        movement = &engine::GameObject::create("Rig").addComponent<Scr_PlayerMovement>();
        panel = &rectangle("DialoguePanel", {800, 300}).gameObject();
        auto& o = engine::GameObject::create("Dialogue");
        o.setActive(false);  // its settings first, as a scene gives them
        auto& m = o.addComponent<Scr_DialogueManager>();
        m.dialoguePanel = panel;
        m.dialogueText = &rectangle("Line", {800, 80}, panel).gameObject().addComponent<engine::Text>();
        // Four buttons are the ceiling on visible answers, and their order here is what ties
        // buttons[i] to answer i.
        for (int i = 0; i < 4; ++i) {
            buttons.push_back(&labelledButton("Option" + std::to_string(i), panel));
            m.optionButtons.push_back(buttons.back());
        }
        m.playerMovementScript = movement;
        o.setActive(true);
        manager = &m;
    }
    int shownButtons() const {
        int n = 0;
        for (auto* b : buttons) n += b->gameObject().activeSelf();
        return n;
    }
    void expectClosed() {
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(movement->enabled());
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
        EXPECT_FALSE(engine::Cursor::visible());
    }
    // The second frame lets the release be read, so a following pressE() counts as a new press.
    void pressE() {
        engine::Input::device().pressKey(engine::KeyCode::E);
        stepFrames(1);
        engine::Input::device().releaseKey(engine::KeyCode::E);
        stepFrames(1);
    }

    Scr_PlayerMovement* movement = nullptr;
    engine::GameObject* panel = nullptr;
    Scr_DialogueManager* manager = nullptr;
    std::vector<engine::Button*> buttons;
};

TEST_F(DialogueTest, ANodeShowsItsLineAndOneButtonPerAnswerUpToThePanelsButtons) {
    struct Case {
        int options, shown;
    };
    // The nodes are started one after another without closing, so leftovers must go: once five
    // answers have filled all four buttons, the node with none has to hide them again. The fifth
    // answer gets no button.
    for (const Case c : {Case{3, 3}, Case{5, 4}, Case{0, 0}}) {
        SCOPED_TRACE(c.options);
        manager->StartDialogue(node("Hola", c.options));
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(manager->dialogueText->text, "Hola");
        EXPECT_EQ(shownButtons(), c.shown);
        for (int i = 0; i < c.shown; ++i) EXPECT_EQ(labelOf(*buttons[i]), "Answer " + std::to_string(i));
        EXPECT_FALSE(movement->enabled());
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
        EXPECT_TRUE(engine::Cursor::visible());
    }
}

TEST_F(DialogueTest, AnswersLeadOnOrEndTheConversation) {
    NodePtr second = node("Second", 1);
    NodePtr first = node("First", 3);
    first->options[0].nextNode = second;                   // leads on
    first->options[1] = {"Bye", second, true};             // exit wins over the next node
    first->options[2] = {"Nothing more", nullptr, false};  // no next node: the end

    manager->StartDialogue(first);
    buttons[0]->click();
    EXPECT_EQ(manager->dialogueText->text, "Second");
    EXPECT_EQ(shownButtons(), 1);
    buttons[0]->click();  // the second node's only answer has no next node
    expectClosed();

    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        manager->StartDialogue(first);
        buttons[answer]->click();
        expectClosed();
        // Answer 1 does point to the second node, so the text still reading "First" shows that the
        // exit closed the panel without moving on to it.
        EXPECT_EQ(manager->dialogueText->text, "First");
    }
}

TEST_F(DialogueTest, TheTriggerOpensOnEAndWalkingAwayCloses) {
    auto& npc = engine::GameObject::create("NPC");
    auto& trigger = npc.addComponent<Scr_DialogueTrigger>();
    trigger.startingNode = node("Buenas", 2);
    engine::GameObject& player = playerBody({2, 0, 0});
    stepFrames(2);
    EXPECT_TRUE(trigger.playerInRange);
    EXPECT_EQ(log().count("Presiona E para hablar"), 1);
    EXPECT_FALSE(panel->activeSelf());

    pressE();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(manager->dialogueText->text, "Buenas");
    buttons[0]->click();  // an answer without a next node ends it
    EXPECT_FALSE(panel->activeSelf());
    // The player never left, so talking again brings no second prompt: the count stays at 1.
    pressE();  // E again starts over
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(log().count("Presiona E para hablar"), 1);

    player.transform().setPosition({10, 0, 0});
    stepFrames(1);
    EXPECT_FALSE(trigger.playerInRange);
    expectClosed();

    // In and out again without talking: the prompt again, and the close runs anyway.
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    // The cursor was just freed by hand, so expectClosed() can pass only if leaving runs the close
    // and locks it again.
    player.transform().setPosition({1, 0, 0});
    stepFrames(1);
    EXPECT_EQ(log().count("Presiona E para hablar"), 2);
    player.transform().setPosition({10, 0, 0});
    stepFrames(1);
    expectClosed();
}

TEST_F(DialogueTest, NoManagerOrNoStartingNodeMeansNoConversation) {
    auto& npc = engine::GameObject::create("NPC");
    auto& trigger = npc.addComponent<Scr_DialogueTrigger>();  // no starting node
    playerBody({1, 0, 0});
    stepFrames(1);
    // This press finds no starting node, and the one at the end of the test finds no manager; each
    // must leave the panel hidden.
    pressE();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(movement->enabled());

    trigger.startingNode = node("Hola", 1);
    engine::destroy(manager->gameObject());
    // The frame lets the removal take effect before Instance() is read.
    stepFrames(1);
    ASSERT_EQ(Scr_DialogueManager::Instance(), nullptr);
    pressE();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(DialogueTest, TheFirstManagerWinsAndALaterOneRemovesItself) {
    auto& second = engine::GameObject::create("Dialogue2");
    second.addComponent<Scr_DialogueManager>();
    stepFrames(1);
    EXPECT_EQ(Scr_DialogueManager::Instance(), manager);
    // The whole second object goes, not just its component.
    EXPECT_EQ(eng().findByName("Dialogue2"), nullptr);
}

TEST_F(DialogueTest, NodesLoadAsDefinitionAssetsNamingTheirNextNodes) {
    const auto root = dataDir() / "assets";
    // The files lie in a folder below the root, while nodes name each other by bare file name:
    // "more" leads to more.json. That file has no options key, which loads as an empty list, so
    // the last panel shows no buttons.
    std::filesystem::create_directories(root / "dialogue");
    ASSERT_TRUE(engine::writeFileAtomic(root / "dialogue" / "hello.json",
                                        R"({"npcMessage": "Hola", "options": [
                                              {"text": "Más", "nextNode": "more"},
                                              {"text": "Adiós", "nextNode": "more", "leadsToExit": true}]})"));
    ASSERT_TRUE(engine::writeFileAtomic(root / "dialogue" / "more.json", R"({"npcMessage": "Eso es todo"})"));
    engine::DefinitionAssets::setRoot(root);
    const auto hello = engine::DefinitionAssets::load<DialogueNode>("hello");
    ASSERT_TRUE(hello);
    ASSERT_EQ(hello->options.size(), 2u);
    EXPECT_EQ(hello->options[0].nextNode->npcMessage, "Eso es todo");
    EXPECT_TRUE(hello->options[1].leadsToExit);
    manager->StartDialogue(hello);
    buttons[0]->click();
    EXPECT_EQ(manager->dialogueText->text, "Eso es todo");
    EXPECT_EQ(shownButtons(), 0);
    // The root is set for the class as a whole, so it is reset here to keep later loads out of
    // this test's folder.
    engine::DefinitionAssets::setRoot({});
}

// The zone is left inactive, so each test can change settings before it starts up. The player
// waits at z = -5, outside the zone around the origin.
class CinematicTest : public testing_support::EngineTest {
protected:
    CinematicTest() {
        auto& rig = engine::GameObject::create("Rig");
        movement = &rig.addComponent<Scr_PlayerMovement>();
        look = &rig.addComponent<Scr_CameraThirdPerson>();
        auto& timeline = engine::GameObject::create("Timeline");
        // The timeline object is kept inactive until playOnAwake is off; waking with it on would
        // start playback before any player enters.
        timeline.setActive(false);
        director = &timeline.addComponent<engine::PlayableDirector>();
        director->playOnAwake = false;
        director->duration = 2;
        timeline.setActive(true);
        panel = &rectangle("CinePanel", {1920, 200}).gameObject();
        subtitles = &rectangle("Subs", {1920, 80}, panel).gameObject().addComponent<engine::Text>();
        // Old text is planted so that a test can see it cleared at start-up.
        subtitles->text = "left over";

        auto& zone = engine::GameObject::create("CineZone");
        zone.setActive(false);
        zone.addComponent<engine::BoxCollider>().isTrigger = true;
        zone.transform().setLocalScale({2, 2, 2});
        cinematic = &zone.addComponent<Scr_CinematicManager>();
        cinematic->timelineDirector = director;
        cinematic->playerMovement = movement;
        cinematic->cameraLook = look;
        cinematic->panelCinematica = panel;
        cinematic->textoSubtitulos = subtitles;
        // The signal fires one second in, halfway through. It holds a Ref and tests it, so a
        // signal arriving after the component is destroyed does nothing.
        director->addSignal(1.0, [c = engine::Ref<Scr_CinematicManager>(cinematic)] {
            if (c) c->CambiarTexto("Hace mucho tiempo...");
        });
        player = &playerBody({0, 0, -5});
    }
    // Three frames at each place leave time for a physics step to notice the entry and the exit.
    // The visit takes 6/60 = 0.1 s, part of which the timeline has already played when the method
    // returns.
    void enterAndLeave() {
        zone().setActive(true);
        player->transform().setPosition({0, 0, 0});
        stepFrames(3);
        player->transform().setPosition({0, 0, -5});
        stepFrames(3);
    }
    engine::GameObject& zone() { return cinematic->gameObject(); }

    Scr_PlayerMovement* movement = nullptr;
    Scr_CameraThirdPerson* look = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* subtitles = nullptr;
    Scr_CinematicManager* cinematic = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(CinematicTest, ThePlayersEntryPlaysTheTimelineWithSubtitlesAndGivesControlBack) {
    zone().setActive(true);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(subtitles->text, "");
    EXPECT_EQ(director->state(), engine::PlayState::Paused);
    enterAndLeave();
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Info, "<color=cyan>===== Iniciando Cinemática =====</color>"));
    // The player has already left the zone again, so leaving must not stop the timeline.
    EXPECT_EQ(director->state(), engine::PlayState::Playing);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(movement->enabled());
    EXPECT_FALSE(look->enabled());
    // Counting the frames already played, this second passes the signal at 1 s and the next one
    // passes the end at 2 s.
    stepSeconds(1);
    EXPECT_EQ(subtitles->text, "Hace mucho tiempo...");
    stepSeconds(1);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Info, "<color=green>===== Cinemática Finalizada =====</color>"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(subtitles->text, "");
    EXPECT_TRUE(movement->enabled());
    EXPECT_TRUE(look->enabled());
}

TEST_F(CinematicTest, OnlyTheFirstEntryPlaysUnlessToldOtherwise) {
    for (bool once : {true, false}) {
        SCOPED_TRACE(once);
        log().clear();
        cinematic->seActivaSoloUnaVez = once;
        // cinematicaFinalizada remembers that the cinematic has run, so it is cleared to give the
        // second round a fresh start.
        cinematic->cinematicaFinalizada = false;
        for (int entry = 0; entry < 3; ++entry) {
            enterAndLeave();
            // 2.2 s outlasts the two-second timeline, so each entry meets a finished cinematic and
            // not a running one.
            stepSeconds(2.2);
        }
        EXPECT_EQ(log().count("Iniciando Cinemática"), once ? 1 : 3);
        EXPECT_EQ(log().count("Cinemática Finalizada"), once ? 1 : 3);
    }
}

TEST_F(CinematicTest, OtherBodiesAndAMissingTimelineStartNothing) {
    player->tag = "Untagged";
    enterAndLeave();
    EXPECT_EQ(director->state(), engine::PlayState::Paused);
    EXPECT_FALSE(cinematic->cinematicaFinalizada);

    // The zone is switched off while the timeline is taken away, and enterAndLeave() switches it
    // on again, so it is enabled afresh without one.
    zone().setActive(false);
    cinematic->timelineDirector = nullptr;
    player->tag = "Player";
    enterAndLeave();
    EXPECT_FALSE(log().contains("Iniciando Cinemática"));
    // Control must not be taken when there is no timeline, since no ending would come to hand it
    // back.
    EXPECT_TRUE(movement->enabled());

    // Disabled, it no longer hears the timeline stop.
    cinematic->timelineDirector = director;
    zone().setActive(false);
    director->play();
    director->stop();
    EXPECT_FALSE(log().contains("Cinemática Finalizada"));
}

}  // namespace
