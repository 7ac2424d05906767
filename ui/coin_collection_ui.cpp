/*
 * Registers the component and makes its single coin count field reachable by name through
 * reflection.
 */
#include "ui/coin_collection_ui.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(CoinCollectionUI, "CoinCollectionUI")
void CoinCollectionUI::Reflect(engine::TypeBuilder<CoinCollectionUI>& type) {
    type.fields.add("m_currentCoinCount", &CoinCollectionUI::m_currentCoinCount);
}
