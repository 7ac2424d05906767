#include "engine/ui/world_label_system.h"

#include <algorithm>

#include "engine/ui/world_label.h"

namespace engine {

void WorldLabelSystem::OnRender(World&) {
    // By index: placing moves transforms only, it cannot change the list.
    for (std::size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->Place();
}

void WorldLabelSystem::Add(WorldLabel& p_label) {
    if (std::find(m_labels.begin(), m_labels.end(), &p_label) == m_labels.end()) m_labels.push_back(&p_label);
}

void WorldLabelSystem::Remove(WorldLabel& p_label) {
    m_labels.erase(std::remove(m_labels.begin(), m_labels.end(), &p_label), m_labels.end());
}

}  // namespace engine
