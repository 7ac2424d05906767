#pragma once
// The renderer's GLSL ES 3.00 shaders (they also run on WebGL2).
//
// Mesh: lambert light from one fixed sun plus an even ambient, base colour, emission added on
// top. Hair mode (u_hairVisible >= 0): the strand coordinate runs 0 at the root to 1 at the tip;
// the part past u_hairVisible is cut away and the last 30% of what is left fades out, so the
// strand's end looks soft rather than sliced.
//
// Colour: unlit world-space geometry with a colour per vertex (lines, ropes, particles); a
// vertex whose uv is non-negative belongs to a particle and draws a round disc in its quad.
//
// Screen: UI quads in screen pixels (origin lower-left), tinted by the vertex colour and masked
// by the font atlas's coverage (solid quads sample its white block).
namespace platform::shaders {

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec4 u_strandAxis;  // strand coordinate = dot(local position, xyz) + w
out vec3 v_normal;
out float v_strand;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_strand = dot(a_position, u_strandAxis.xyz) + u_strandAxis.w;
    gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0));
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in float v_strand;
uniform vec4 u_baseColor;
uniform vec3 u_emission;
uniform vec3 u_toSun;
uniform float u_ambient;
uniform float u_hairVisible;  // < 0: not hair
out vec4 o_color;
void main() {
    float alpha = u_baseColor.a;
    if (u_hairVisible >= 0.0) {
        if (v_strand > u_hairVisible) discard;
        alpha *= 1.0 - smoothstep(u_hairVisible * 0.7, u_hairVisible, v_strand);
    }
    float len = length(v_normal);
    vec3 n = len > 0.0 ? v_normal / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;  // hair draws both sides
    float lambert = max(dot(n, u_toSun), 0.0);
    vec3 lit = u_baseColor.rgb * (u_ambient + (1.0 - u_ambient) * lambert) + u_emission;
    o_color = vec4(min(lit, vec3(1.0)), alpha);
}
)";

inline constexpr const char* kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float alpha = v_color.a;
    if (v_uv.x >= 0.0) {
        float r = length(v_uv - vec2(0.5)) * 2.0;
        if (r > 1.0) discard;
        alpha *= 1.0 - smoothstep(0.8, 1.0, r);
    }
    o_color = vec4(v_color.rgb, alpha);
}
)";

inline constexpr const char* kScreenVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
}
)";

}  // namespace platform::shaders
