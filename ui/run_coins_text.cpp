/*
 * Takes the wallet's total at the start as a baseline and rewrites the label when the difference
 * from it changes. With 40 coins at the start and 55 now, the default prefix gives "+15".
 */
#include "ui/run_coins_text.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "ui/coins_manager.h"

ENGINE_DEFINE_COMPONENT(RunCoinsText, "RunCoinsText")
void RunCoinsText::Reflect(engine::TypeBuilder<RunCoinsText>& type) {
    type.fields.add("text", &RunCoinsText::text);
    type.fields.add("prefix", &RunCoinsText::prefix);
    type.fields.add("suffix", &RunCoinsText::suffix);
}

std::int32_t RunCoinsText::Total() {
    // Looked up, not CoinsManager::instance(), which would make a wallet where there is none.
    if (!m_wallet || !m_wallet->isActiveAndEnabled()) m_wallet = world().FindFirstActive<CoinsManager>();
    const CoinsManager* wallet = m_wallet.get();
    return wallet ? wallet->GetCoinsCount() : 0;
}

void RunCoinsText::OnStart() {
    m_start = Total();
    // No count has been shown yet; -1 differs from the starting difference of 0, so the OnUpdate
    // call below writes the label at once.
    m_shown = -1;
    OnUpdate();
}

void RunCoinsText::OnUpdate() {
    const std::int32_t coins = Total() - m_start;
    if (coins == m_shown) return;
    m_shown = coins;
    if (engine::Text* label = text.get()) label->text = prefix + std::to_string(coins) + suffix;
}
