/*
 * Polls the stored coin total and rewrites the label only when the number differs from the last
 * one seen.
 */
#include "ui/coin_total_text.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/ui/text.h"
#include "ui/coins_manager.h"

ENGINE_DEFINE_COMPONENT(CoinTotalText, "CoinTotalText")
void CoinTotalText::Reflect(engine::TypeBuilder<CoinTotalText>& type) {
    type.fields.add("text", &CoinTotalText::text);
    type.fields.add("prefix", &CoinTotalText::prefix);
}

void CoinTotalText::OnStart() {
    // A total counted up from 0 never equals -1, so the call below writes even a total of 0.
    m_shown = -1;
    OnUpdate();
}

void CoinTotalText::OnUpdate() {
    const std::int32_t total = CoinsManager::StoredCoinsCount();
    if (total == m_shown) return;
    m_shown = total;
    if (engine::Text* label = text.get()) label->text = prefix + std::to_string(total);
}
