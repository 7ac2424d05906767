/*
 * Stores a material's properties as two short lists of name and value pairs, one for floats and
 * one for colours, searched from the front by name. Setters overwrite a found entry or append a
 * new one, then raise the version, even when the value is the same as before.
 */
#include "engine/render/material.h"

namespace engine {

namespace {

template <class V>
V* FindProperty(std::vector<std::pair<std::string, V>>& list, std::string_view p_name) {
    // The returned pointer goes into the vector's storage, so it holds only until the next append
    // to that list.
    for (auto& [name, value] : list)
        if (name == p_name) return &value;
    return nullptr;
}

template <class V>
const V* FindProperty(const std::vector<std::pair<std::string, V>>& list, std::string_view p_name) {
    for (const auto& [name, value] : list)
        if (name == p_name) return &value;
    return nullptr;
}

}  // namespace

Material::Material(std::string p_shader, std::string p_name)
    : m_shader(std::move(p_shader)), m_name(std::move(p_name)) {}

void Material::SetShader(std::string p_shader) {
    m_shader = std::move(p_shader);
    ++m_version;
}

void Material::SetFloat(std::string_view p_property, float p_value) {
    if (float* v = FindProperty(m_floats, p_property))
        *v = p_value;
    else
        m_floats.emplace_back(std::string(p_property), p_value);
    ++m_version;
}

float Material::GetFloat(std::string_view p_property) const {
    const float* v = FindProperty(m_floats, p_property);
    return v ? *v : 0.0f;
}

void Material::SetColor(std::string_view p_property, Color p_value) {
    if (Color* v = FindProperty(m_colors, p_property))
        *v = p_value;
    else
        m_colors.emplace_back(std::string(p_property), p_value);
    ++m_version;
}

Color Material::GetColor(std::string_view p_property) const {
    const Color* v = FindProperty(m_colors, p_property);
    return v ? *v : Color::clear();
}

bool Material::HasProperty(std::string_view p_property) const {
    // The two lists are separate, so one name can be present as both a float and a colour.
    return FindProperty(m_floats, p_property) || FindProperty(m_colors, p_property);
}

}  // namespace engine
