#pragma once
// The sticker-pack shop panel: pack buttons with their information, the purchase (granted at once, paid for
// only once every grant is on disk), and its presentation: the bought button slides aside, the rewards are
// revealed card by card into a stack that fans out under the pointer.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/io/definition_assets.h"
#include "frontend/ITiendaDeSobres.h"
#include "frontend/RecompensasDeSobre.h"
#include "frontend/Scrb_StickerPackData.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class Scr_ShopManager : public engine::Component, public ITiendaDeSobres {
public:
    HUERTO_COMPONENT(Scr_ShopManager)

    using Pack = engine::DefinitionRef<Scrb_StickerPackData>;

    // Seconds of game time; distances in UI units.
    static constexpr float PreRevealDelay = 0.2f;

    // Pack i belongs to button i.
    std::vector<Pack> availablePacks;
    std::vector<engine::Ref<engine::Button>> packButtons;
    engine::Ref<engine::RectTransform> boughtButtonTarget;
    float buttonMoveDuration = 0.3f;
    float packHoverScale = 1.1f;
    engine::Ref<engine::Text> lbl_packName;
    engine::Ref<engine::Text> lbl_description;
    engine::Ref<engine::Text> lbl_coinCost;
    float hoverScaleDuration = 0.15f;
    Pack currentPack;
    Pack defaultDisplayedPack;
    engine::RoutineHandle sequenceRoutine;
    // By the button's object id: each button's place and scale when first set up.
    std::unordered_map<engine::ObjectId, glm::vec2> originalButtonPositions;
    std::unordered_map<engine::ObjectId, glm::vec3> originalButtonScales;
    engine::RoutineHandle slideBackRoutine;
    engine::Ref<engine::Button> lastPurchasedButton;
    int lastPurchasedIndex = -1;
    bool isRevealing = false;
    bool isSequenceActive = false;

    engine::Ref<engine::GameObject> rewardRevealPanel;
    // Card templates: plants and auto-revive items, and characters.
    engine::Ref<engine::GameObject> rewardItemPrefab;
    engine::Ref<engine::GameObject> rewardItemPrefabCharacter;
    engine::Ref<engine::RectTransform> cardSpotlight;
    engine::Ref<engine::RectTransform> cardStackArea;
    float delayBetweenReveals = 0.4f;
    // The largest step between stacked cards; a crowded stack takes the area's width / cards.
    float stackOffsetX = 45;
    float stackedScale = 0.55f;
    float moveToStackDuration = 0.3f;
    // Weak: the cards live under the stack area until the next reveal destroys them.
    std::vector<engine::Ref<engine::RectTransform>> stackedCards;
    float exhibitionMoveDuration = 0.25f;
    int totalStackCount = 0;
    bool stackExpanded = false;
    engine::Ref<engine::RectTransform> currentHoveredCard;
    float exhibitionOffset = 0;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr revealSound;

    void onEnable() override;

    void OnPackButtonClicked(int index);
    void OnPackButtonHoverEnter(engine::RectTransform& button) override;
    void OnPackButtonHoverExit(engine::RectTransform& button) override;
    bool IsPackSoldOut(const Scrb_StickerPackData* pack) const;
    std::vector<RecompensaDeSobre> BuildRewardPool(const Scrb_StickerPackData& pack) const;
    RecompensasAgrupadas RollPackContents(const Scrb_StickerPackData& pack) const;
    void TryBuyPack(int index);
    void CloseRewardReveal();
    void SetupPacks();
    void RefreshPackInfoUI(const Scrb_StickerPackData* pack);
    Pack GetPackForButton(const engine::RectTransform& button) const;
    void SetOtherPackButtonsActive(int excludeIndex, bool active);
    void RestoreLastPurchasedButtonPosition();
    void AnimateCardScale(engine::RectTransform& rect, float targetScale);

    void OnCardHoverEnter(engine::RectTransform& card) override;
    void OnCardHoverExit(engine::RectTransform& card) override;
    void ExpandStack();
    void UpdateCardScales();
    void RestoreSiblingOrder();
    float GetLeftEdgeX() const;

    engine::Routine BuyPackSequence(engine::Ref<engine::Button> button, RecompensasAgrupadas grouped);
    engine::Routine MoveBoughtButtonToTargetRoutine(engine::Ref<engine::Button> button);
    engine::Routine RevealRoutine(RecompensasAgrupadas grouped);
    engine::Routine MoveCardToStack(engine::Ref<engine::RectTransform> card, float offset);
    engine::Routine MoveButtonPosition(engine::Ref<engine::RectTransform> rect, glm::vec2 target,
                                       float duration);
    engine::Routine MoveCardPosition(engine::Ref<engine::RectTransform> rect, glm::vec2 target,
                                     float duration);
    engine::Routine ScaleCardTo(engine::Ref<engine::RectTransform> rect, float targetScale, float duration);

    // A whole amount with group separators and no decimals: 1500 is "1,500".
    static std::string FormatoN0(int value);

private:
    // The pack of a button index, or null when either side is missing.
    const Scrb_StickerPackData* PackAt(int index) const;
    // Linear, from the value at the start to the target over `duration`, then exactly the target.
    engine::Routine Interpolar(engine::Ref<engine::RectTransform> rect, glm::vec2 posicion, float escala,
                               float duration, bool mover, bool escalar);
    // The card moves that run beside the reveal; closing and the next reveal stop them.
    void IniciarMovimientoDeCarta(engine::Routine r);
    void DetenerAnimacionesDeCartas();

    // At most one scale animation per rectangle, by its object's id.
    std::unordered_map<engine::ObjectId, engine::RoutineHandle> scaleRoutines_;
    std::vector<engine::RoutineHandle> movimientosDeCartas_;
};
