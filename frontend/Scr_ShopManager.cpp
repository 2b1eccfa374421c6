/*
 * Runs a shop: buttons show packs, a click buys one, and a chain of routines slides the button
 * aside and reveals the rewards card by card. TryBuyPack settles the purchase before any
 * animation, so CloseRewardReveal can cut the sequence short at any point. isSequenceActive lasts
 * from purchase to close and blocks further buying, while isRevealing covers just the dealing of
 * cards and blocks hovering. Movement and scaling end in Interpolar, and the handles of those
 * routines are kept so that a new animation can stop the one it replaces.
 */
#include "frontend/Scr_ShopManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "frontend/Scr_PackButtonHover.h"
#include "frontend/Scr_StackCardHover.h"
#include "match/Scr_PlayerCoins.h"

namespace {

// Null when the button is missing as well as when it has no rect, so callers need one test for
// both.
engine::RectTransform* RectDe(const engine::Ref<engine::Button>& b) {
    return b ? b->getComponent<engine::RectTransform>() : nullptr;
}

// Walks by rising index, which relies on the child list keeping its length while the loop runs.
void DestruirHijos(engine::Transform& padre) {
    for (int i = 0; i < padre.childCount(); ++i) engine::destroy(padre.child(i).gameObject());
}

}  // namespace

// Runs at each enabling, so SetupPacks has to cope with buttons it has already prepared.
void Scr_ShopManager::onEnable() { SetupPacks(); }

// Groups digits by three from the right: 1234567 becomes 1234,567 and then 1,234,567, while 123
// gets no comma. The 64-bit copy is needed because the lowest int has no positive counterpart in
// 32 bits.
std::string Scr_ShopManager::FormatoN0(int value) {
    const std::int64_t v = value;
    std::string digitos = std::to_string(v < 0 ? -v : v);
    for (int i = static_cast<int>(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(static_cast<std::size_t>(i), ",");
    return v < 0 ? "-" + digitos : digitos;
}

const Scrb_StickerPackData* Scr_ShopManager::PackAt(int index) const {
    if (index < 0 || index >= static_cast<int>(availablePacks.size())) return nullptr;
    return availablePacks[static_cast<std::size_t>(index)].get();
}

void Scr_ShopManager::SetupPacks() {
    if (availablePacks.empty() || packButtons.empty()) return;
    // Packs and buttons are matched by index, and the surplus of the longer list is left without a
    // partner.
    const std::size_t n = std::min(availablePacks.size(), packButtons.size());
    const engine::Ref<Scr_ShopManager> self(this);
    for (std::size_t i = 0; i < n; ++i) {
        const Scrb_StickerPackData* pack = availablePacks[i].get();
        engine::Button* boton = packButtons[i].get();
        // A gap is skipped without shifting the rest, so the index caught by each listener stays
        // valid for both lists.
        if (!pack || !boton) continue;
        if (engine::RectTransform* rt = boton->getComponent<engine::RectTransform>()) {
            const engine::ObjectId id = boton->gameObject().id();
            // try_emplace keeps the values of the first setup. If the shop is enabled again while
            // a button is moved or enlarged, that state does not replace its original place and
            // size.
            originalButtonPositions.try_emplace(id, rt->anchoredPosition());
            originalButtonScales.try_emplace(id, rt->localScale());
            Scr_PackButtonHover* hover = boton->getComponent<Scr_PackButtonHover>();
            if (!hover) hover = &boton->gameObject().addComponent<Scr_PackButtonHover>();
            hover->Init(*this, *rt);
        }
        if (engine::Image* imagen = boton->getComponent<engine::Image>()) imagen->sprite = pack->icon;
        // Cleared before adding, or a second setup would leave two listeners and one click would
        // be handled twice.
        boton->onClick.clear();
        // The button may outlive the shop: the listener holds it weakly.
        boton->onClick.add([self, i] {
            if (Scr_ShopManager* s = self.get()) s->OnPackButtonClicked(static_cast<int>(i));
        });
        if (IsPackSoldOut(pack)) boton->gameObject().setActive(false);
    }
    RefreshPackInfoUI(availablePacks[0].get());
    defaultDisplayedPack = availablePacks[0];
}

void Scr_ShopManager::RefreshPackInfoUI(const Scrb_StickerPackData* pack) {
    // A null pack leaves the labels as they are, so callers may pass an empty slot.
    if (!pack) return;
    if (engine::Text* t = lbl_packName.get()) t->text = pack->packName;
    if (engine::Text* t = lbl_description.get()) t->text = pack->description;
    if (engine::Text* t = lbl_coinCost.get()) t->text = FormatoN0(pack->cost);
}

std::vector<RecompensaDeSobre> Scr_ShopManager::BuildRewardPool(const Scrb_StickerPackData& pack) const {
    return RecompensasDeSobre::BuildRewardPool(pack);
}

// Sold out means that the reward pool is empty. A null pack counts as not sold out, so the callers
// that need a pack test for null themselves.
bool Scr_ShopManager::IsPackSoldOut(const Scrb_StickerPackData* pack) const {
    return pack && BuildRewardPool(*pack).empty();
}

RecompensasAgrupadas Scr_ShopManager::RollPackContents(const Scrb_StickerPackData& pack) const {
    return RecompensasDeSobre::RollPackContents(pack);
}

// While a sequence is active, a click on the bought button closes the reveal, even before the last
// card is out. Clicks on other buttons do nothing then.
void Scr_ShopManager::OnPackButtonClicked(int index) {
    if (!isSequenceActive)
        TryBuyPack(index);
    else if (index == lastPurchasedIndex)
        CloseRewardReveal();
}

void Scr_ShopManager::TryBuyPack(int index) {
    // Checked against the buttons here and against the packs by PackAt, because both lists are
    // indexed below and may differ in length.
    if (index < 0 || index >= static_cast<int>(packButtons.size())) return;
    const Scrb_StickerPackData* pack = PackAt(index);
    if (!pack || isRevealing || isSequenceActive || IsPackSoldOut(pack)) return;
    // Refused before anything is drawn or written: a pack of no draws would take the coins for nothing.
    if (pack->totalItems <= 0 || pack->cost <= 0 || !Scr_PlayerCoins::Instance() ||
        !Scr_PlayerCoins::HasEnoughCoins(pack->cost))
        return;
    RecompensasAgrupadas grouped = RollPackContents(*pack);
    // A false result ends the purchase before any flag, label or button has changed.
    if (!RecompensasDeSobre::OtorgarYCobrar(grouped, pack->cost)) return;

    currentPack = availablePacks[static_cast<std::size_t>(index)];
    RefreshPackInfoUI(pack);
    lastPurchasedIndex = index;
    isSequenceActive = true;
    SetOtherPackButtonsActive(index, false);
    // The slide back of an earlier purchase would fight the slide to the target.
    stopRoutine(slideBackRoutine);
    // The rewards are moved into the routine last, since from here on they serve just for display.
    sequenceRoutine =
        startRoutine(BuyPackSequence(packButtons[static_cast<std::size_t>(index)], std::move(grouped)));
}

// The sequence is stopped first so that it cannot deal another card while the rest is cleared.
// Cards already in the stack area are left under the hidden panel until the next reveal destroys
// them.
void Scr_ShopManager::CloseRewardReveal() {
    stopRoutine(sequenceRoutine);
    sequenceRoutine = {};
    if (engine::GameObject* panel = rewardRevealPanel.get()) panel->setActive(false);
    if (engine::RectTransform* spot = cardSpotlight.get()) DestruirHijos(spot->transform());
    DetenerAnimacionesDeCartas();
    stackedCards.clear();
    currentHoveredCard = nullptr;
    stackExpanded = false;
    isRevealing = false;
    isSequenceActive = false;
    // Both calls need the purchase data, so they come before lastPurchasedIndex is reset. This one
    // deals with the bought button, which the next one therefore leaves out.
    RestoreLastPurchasedButtonPosition();
    SetOtherPackButtonsActive(lastPurchasedIndex, true);
    lastPurchasedIndex = -1;
    RefreshPackInfoUI(currentPack.get());
}

void Scr_ShopManager::RestoreLastPurchasedButtonPosition() {
    engine::Button* boton = lastPurchasedButton.get();
    // Empty when the button never began its slide, in which case there is nothing to bring back.
    if (!boton) return;
    const auto it = std::find(packButtons.begin(), packButtons.end(), lastPurchasedButton);
    const Scrb_StickerPackData* pack = PackAt(static_cast<int>(it - packButtons.begin()));
    // The purchase may have used up the pack, so the pool is tested again: an empty one hides the
    // button, otherwise it slides home from wherever it is now.
    if (pack && IsPackSoldOut(pack)) {
        boton->gameObject().setActive(false);
    } else {
        const auto original = originalButtonPositions.find(boton->gameObject().id());
        engine::RectTransform* rt = RectDe(lastPurchasedButton);
        if (original == originalButtonPositions.end() || !rt) return;
        stopRoutine(slideBackRoutine);
        slideBackRoutine = startRoutine(MoveButtonPosition(rt, original->second, buttonMoveDuration));
    }
    lastPurchasedButton = nullptr;
}

void Scr_ShopManager::SetOtherPackButtonsActive(int excludeIndex, bool active) {
    for (std::size_t i = 0; i < packButtons.size(); ++i) {
        engine::Button* boton = packButtons[i].get();
        if (!boton || static_cast<int>(i) == excludeIndex) continue;
        // Sold-out packs stay hidden when the others return. Hiding needs no such test.
        if (active && IsPackSoldOut(PackAt(static_cast<int>(i)))) continue;
        boton->gameObject().setActive(active);
    }
}

// Finds the button by comparing rect addresses; a button beyond the end of the pack list gives
// null.
Scr_ShopManager::Pack Scr_ShopManager::GetPackForButton(const engine::RectTransform& button) const {
    for (std::size_t i = 0; i < packButtons.size(); ++i)
        if (RectDe(packButtons[i]) == &button) return i < availablePacks.size() ? availablePacks[i] : nullptr;
    return nullptr;
}

void Scr_ShopManager::OnPackButtonHoverEnter(engine::RectTransform& button) {
    // Ignored during a purchase, when the labels have to keep showing the bought pack.
    if (isRevealing || isSequenceActive) return;
    AnimateCardScale(button, packHoverScale);
    if (const Pack pack = GetPackForButton(button)) RefreshPackInfoUI(pack.get());
}

void Scr_ShopManager::OnPackButtonHoverExit(engine::RectTransform& button) {
    if (isRevealing || isSequenceActive) return;
    const auto original = originalButtonScales.find(button.gameObject().id());
    // The animation scales evenly on the three axes, so the x of the original scale stands for all
    // of them.
    AnimateCardScale(button, original == originalButtonScales.end() ? 1.0f : original->second.x);
    // The labels go back to the last pack bought, or to the first of the list if there was no
    // purchase yet.
    RefreshPackInfoUI(currentPack ? currentPack.get() : defaultDisplayedPack.get());
}

// Handles are kept by object id, for pack buttons and cards alike. The earlier animation of the
// same object is stopped, since two of them would write different scales in one frame.
void Scr_ShopManager::AnimateCardScale(engine::RectTransform& rect, float targetScale) {
    engine::RoutineHandle& h = scaleRoutines_[rect.gameObject().id()];
    stopRoutine(h);
    h = startRoutine(ScaleCardTo(&rect, targetScale, hoverScaleDuration));
}

// The parameters are taken by value because the routine outlives the call that starts it. The
// steps run one after another: slide, pause, reveal.
engine::Routine Scr_ShopManager::BuyPackSequence(engine::Ref<engine::Button> button,
                                                 RecompensasAgrupadas grouped) {
    co_await MoveBoughtButtonToTargetRoutine(button);
    co_await engine::wait::seconds(PreRevealDelay);
    co_await RevealRoutine(std::move(grouped));
}

engine::Routine Scr_ShopManager::MoveBoughtButtonToTargetRoutine(engine::Ref<engine::Button> button) {
    engine::RectTransform* rt = RectDe(button);
    const engine::RectTransform* destino = boughtButtonTarget.get();
    if (!rt || !destino) co_return;
    // Noted before the slide begins, so closing halfway through it can still send the button back.
    lastPurchasedButton = button;
    co_await MoveButtonPosition(rt, destino->anchoredPosition(), buttonMoveDuration);
}

engine::Routine Scr_ShopManager::RevealRoutine(RecompensasAgrupadas grouped) {
    engine::GameObject* panel = rewardRevealPanel.get();
    engine::RectTransform* spot = cardSpotlight.get();
    engine::RectTransform* area = cardStackArea.get();
    // If a needed part is missing nothing is revealed, and isRevealing stays false. The sequence
    // remains active until the player clicks the bought button.
    if (!panel || !spot || !area || !rewardItemPrefab) co_return;
    isRevealing = true;
    // The cards of an earlier purchase go, and nothing animates them any more.
    for (int i = 0; i < area->transform().childCount(); ++i) {
        const auto it = scaleRoutines_.find(area->transform().child(i).gameObject().id());
        if (it == scaleRoutines_.end()) continue;
        stopRoutine(it->second);
        scaleRoutines_.erase(it);
    }
    DestruirHijos(area->transform());
    for (engine::RoutineHandle& h : movimientosDeCartas_) stopRoutine(h);
    movimientosDeCartas_.clear();
    stackedCards.clear();
    panel->setActive(true);

    const int totalCards = static_cast<int>(grouped.size());
    // The spacing shrinks so that the stack fits the area: with a width of 600 and 4 cards the
    // limit is 150, so a stackOffsetX of 200 becomes 150 and one of 100 stays. A single card needs
    // no spacing.
    const float offset =
        totalCards < 2 ? 0 : std::min(stackOffsetX, area->rect().width / static_cast<float>(totalCards));
    // The last card stays in the spotlight, so 4 cards make a stack of 3.
    totalStackCount = std::max(0, totalCards - 1);

    int currentIndex = 0;
    for (const RecompensaAgrupada& e : grouped) {
        ++currentIndex;
        const bool esPersonaje = e.recompensa.tipo == TipoDeRecompensa::Personaje;
        const engine::GameObject* plantilla =
            (esPersonaje ? rewardItemPrefabCharacter : rewardItemPrefab).get();
        // Fetched anew for each card, because the wait at the end of the previous turn lets other
        // code run in between.
        engine::RectTransform* foco = cardSpotlight.get();
        if (!plantilla || !foco) continue;
        engine::GameObject& carta = engine::instantiate(*plantilla, &foco->transform());
        engine::RectTransform& rt = engine::ensureRectTransform(carta);
        rt.setAnchoredPosition({0, 0});
        rt.setLocalScale(glm::vec3(1));
        if (engine::Image* imagen = carta.getComponentInChildren<engine::Image>()) {
            imagen->sprite = e.recompensa.reward->RewardDropImage();
            imagen->preserveAspect = true;
        }
        if (engine::Text* texto = carta.getComponentInChildren<engine::Text>()) {
            if (esPersonaje)
                texto->text = e.result.isNewUnlock ? "¡NUEVO!" : "Ya lo tenías";
            else
                texto->text = "x" + std::to_string(e.result.amount);
        }
        if (engine::AudioSource* a = audioSource.get(); a && revealSound) a->playOneShot(revealSound);
        // Held as a reference and not as a pointer, since the card may be destroyed during the
        // wait.
        const engine::Ref<engine::RectTransform> cartaRef(rt);
        co_await engine::wait::seconds(delayBetweenReveals);
        // Runs as a routine of its own, so the next card appears while this one is still sliding.
        if (currentIndex < totalCards) IniciarMovimientoDeCarta(MoveCardToStack(cartaRef, offset));
    }
    // From here the cards answer to hovering. isSequenceActive stays set until the reveal is
    // closed.
    isRevealing = false;
}

engine::Routine Scr_ShopManager::MoveCardToStack(engine::Ref<engine::RectTransform> card, float offset) {
    engine::RectTransform* c = card.get();
    engine::RectTransform* area = cardStackArea.get();
    if (!c || !area) co_return;
    const auto index = static_cast<float>(stackedCards.size());
    // The slot is taken before the slide, so a card that sets off while this one is still moving
    // gets the next index and not the same one.
    stackedCards.push_back(card);
    // The parent changes before Interpolar reads its starting position, because the target is
    // given in the coordinates of the stack area.
    c->transform().setParent(&area->transform(), true);
    co_await Interpolar(card, {GetLeftEdgeX() + offset * index, 0}, stackedScale, moveToStackDuration, true,
                        true);
    c = card.get();
    if (!c) co_return;
    // Hovering is added after arrival, so the pointer cannot start a scale animation while the
    // slide is still changing the scale.
    Scr_StackCardHover* hover = c->getComponent<Scr_StackCardHover>();
    if (!hover) hover = &c->gameObject().addComponent<Scr_StackCardHover>();
    hover->Init(*this, *c);
    if (engine::Image* imagen = c->gameObject().getComponentInChildren<engine::Image>())
        imagen->raycastTarget = true;
}

// Distance from the pivot to the left edge: a width of 600 gives -300 with the pivot at 0.5 and 0
// with the pivot at 0.
float Scr_ShopManager::GetLeftEdgeX() const {
    const engine::RectTransform* area = cardStackArea.get();
    return area ? -(area->rect().width * area->pivot().x) : 0.0f;
}

void Scr_ShopManager::OnCardHoverEnter(engine::RectTransform& card) {
    if (isRevealing) return;
    // The first hover spreads the stack, and it stays spread until the reveal is closed.
    if (!stackExpanded) ExpandStack();
    currentHoveredCard = &card;
    card.setAsLastSibling();
    UpdateCardScales();
}

void Scr_ShopManager::OnCardHoverExit(engine::RectTransform& card) {
    if (isRevealing) return;
    // Cleared just for the card being left, since the pointer may already have entered another one
    // and made it current.
    if (currentHoveredCard == &card) currentHoveredCard = nullptr;
    RestoreSiblingOrder();
    UpdateCardScales();
}

void Scr_ShopManager::UpdateCardScales() {
    for (const engine::Ref<engine::RectTransform>& r : stackedCards)
        if (engine::RectTransform* c = r.get())
            AnimateCardScale(*c, r == currentHoveredCard ? 1.0f : stackedScale);
}

// stackedCards keeps the order of dealing, which undoes the setAsLastSibling of a hovered card.
void Scr_ShopManager::RestoreSiblingOrder() {
    for (std::size_t i = 0; i < stackedCards.size(); ++i)
        if (engine::RectTransform* c = stackedCards[i].get()) c->setSiblingIndex(static_cast<int>(i));
}

void Scr_ShopManager::ExpandStack() {
    stackExpanded = true;
    const engine::RectTransform* area = cardStackArea.get();
    if (totalStackCount == 0 || !area) return;
    // The area is shared out among the cards: a width of 600 with 3 cards gives 200, so with a
    // centred pivot they go to -300, -100 and 100.
    exhibitionOffset = totalStackCount < 2 ? 0 : area->rect().width / static_cast<float>(totalStackCount);
    for (std::size_t i = 0; i < stackedCards.size(); ++i)
        IniciarMovimientoDeCarta(
            MoveCardPosition(stackedCards[i], {GetLeftEdgeX() + exhibitionOffset * static_cast<float>(i), 0},
                             exhibitionMoveDuration));
}

engine::Routine Scr_ShopManager::MoveButtonPosition(engine::Ref<engine::RectTransform> rect, glm::vec2 target,
                                                    float duration) {
    co_await Interpolar(rect, target, 0, duration, true, false);
}

engine::Routine Scr_ShopManager::MoveCardPosition(engine::Ref<engine::RectTransform> rect, glm::vec2 target,
                                                  float duration) {
    co_await Interpolar(rect, target, 0, duration, true, false);
}

engine::Routine Scr_ShopManager::ScaleCardTo(engine::Ref<engine::RectTransform> rect, float targetScale,
                                             float duration) {
    co_await Interpolar(rect, {}, targetScale, duration, false, true);
}

// Moves or scales in a straight line from the current values; the flags choose which, and the
// value of an unused one is ignored. Going from 0 to 100 in 0.5 seconds, after 0.1 seconds k is
// 0.2 and the position 20. A duration of 0 skips the loop and sets the end values at once.
engine::Routine Scr_ShopManager::Interpolar(engine::Ref<engine::RectTransform> rect, glm::vec2 posicion,
                                            float escala, float duration, bool mover, bool escalar) {
    engine::RectTransform* r = rect.get();
    if (!r) co_return;
    const glm::vec2 p0 = r->anchoredPosition();
    const glm::vec3 s0 = r->localScale();
    const glm::vec3 s1(escala);
    float transcurrido = 0;
    while (transcurrido < duration) {
        transcurrido += engine::Time::deltaTime();
        const float k = std::clamp(transcurrido / duration, 0.0f, 1.0f);
        // A card of an earlier reveal may be gone by now.
        r = rect.get();
        if (!r) co_return;
        if (mover) r->setAnchoredPosition(p0 + (posicion - p0) * k);
        if (escalar) r->setLocalScale(s0 + (s1 - s0) * k);
        co_await engine::wait::nextFrame();
    }
    // Looked up once more, because the object may have gone during the last wait.
    r = rect.get();
    if (!r) co_return;
    if (mover) r->setAnchoredPosition(posicion);
    if (escalar) r->setLocalScale(s1);
}

void Scr_ShopManager::IniciarMovimientoDeCarta(engine::Routine r) {
    // Finished handles are dropped before a new one is added, so the list does not grow with every
    // card moved.
    std::erase_if(movimientosDeCartas_, [](const engine::RoutineHandle& h) { return !h.running(); });
    movimientosDeCartas_.push_back(startRoutine(std::move(r)));
}

// Stops slides and scale changes together, so no routine goes on animating cards after the reveal
// is closed.
void Scr_ShopManager::DetenerAnimacionesDeCartas() {
    for (engine::RoutineHandle& h : movimientosDeCartas_) stopRoutine(h);
    movimientosDeCartas_.clear();
    for (auto& [id, h] : scaleRoutines_) stopRoutine(h);
    scaleRoutines_.clear();
}
