#pragma once
// Material: what a renderer draws a surface with: a shader name and named float and colour
// properties ("_FillAmount", "_BaseColor", "_EmissionColor", ...). A material shared through
// std::shared_ptr changes every renderer that uses it; a renderer's own instance (see
// MeshRenderer::material) is a copy that changes that renderer alone.
//
// Unknown properties read as 0 and as a clear colour. Setting an existing property never
// allocates. version() grows with every change, so a backend can skip unchanged uploads.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/asset.h"

namespace engine {

class Material : public Asset {
public:
    // The colour the main-colour shortcut reads and writes.
    static constexpr std::string_view kMainColorProperty = "_BaseColor";

    Material() = default;
    explicit Material(std::string p_shader, std::string p_name = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& name() const { return m_name; }
    void SetName(std::string p_name) { m_name = std::move(p_name); }
    const std::string& shader() const { return m_shader; }
    void SetShader(std::string p_shader);

    void SetFloat(std::string_view p_property, float p_value);
    float GetFloat(std::string_view p_property) const;
    void SetColor(std::string_view p_property, Color p_value);
    Color GetColor(std::string_view p_property) const;
    // A float or a colour of that name.
    bool HasProperty(std::string_view p_property) const;

    // Main colour shortcut ("_BaseColor").
    Color color() const { return GetColor(kMainColorProperty); }
    void SetColor(Color p_value) { SetColor(kMainColorProperty, p_value); }

    // In the order first set, for backends that upload every property.
    const std::vector<std::pair<std::string, float>>& floats() const { return m_floats; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return m_colors; }

    std::uint32_t version() const { return m_version; }

private:
    std::string m_shader = "Standard";
    std::string m_name;
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<std::pair<std::string, Color>> m_colors;
    std::uint32_t m_version = 1;
};

}  // namespace engine
