#pragma once
// The renderer's GLSL ES 3.00 shaders (they also run on WebGL2).
//
// Mesh (instanced): per instance a model matrix, a base colour, the emission plus the hair share
// (w), a chequer colour plus its cell size (w, 0: none), and the normal matrix. Lambert light from one fixed sun
// plus an even ambient, worked out per vertex (the faces are small: per pixel it would look the
// same), emission added on top, then distance fog per pixel (runway pieces are long: fog
// interpolated from their ends would not be the fog of their middle). Hair mode (w >= 0): the strand
// coordinate runs 0 at the root to 1 at the tip; the part past the share is cut away and the last
// 30% of what is left fades out, so the strand's end looks soft rather than sliced. A chequered
// surface alternates its base colour with the chequer colour in world x and z cells.
//
// Colour: unlit world-space geometry with a colour and a kind per vertex, fogged: 0 solid (lines,
// ropes), 1 a round soft disc in its quad (particles), 2 a blob shadow (dark in the middle,
// fading out), 3 a hair strand (u along the visible part, fading over its end; v across,
// softened at the edges).
//
// Screen: UI quads in screen pixels (origin lower-left) with a kind per vertex: 0 tinted by the
// vertex colour and masked by the font atlas's coverage (solid quads sample its white block);
// 1 a disc, 2 a coin (rim, face, mark; gold for a white image, else in its colour), 3 a rounded
// rectangle. For 1 to 3 the uv is the
// pixel offset from the quad's centre and the last two floats its half size.
namespace platform::shaders {

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 i_base;
layout(location = 7) in vec4 i_emission;  // rgb, w: hair share (< 0: not hair)
layout(location = 8) in vec4 i_checker;   // rgb, w: cell size (0: none)
layout(location = 9) in vec3 i_normal0;   // the normal matrix, by columns (made on the CPU)
layout(location = 10) in vec3 i_normal1;
layout(location = 11) in vec3 i_normal2;
uniform mat4 u_viewProj;
uniform vec4 u_strandAxis;  // strand coordinate = dot(local position, xyz) + w
uniform vec3 u_toSun;
uniform float u_ambient;
out vec2 v_light;  // the share of the base colour lit, on the front and on the back
out vec3 v_world;
out float v_strand;
flat out vec4 v_base;
flat out vec4 v_emission;
flat out vec4 v_checker;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec3 normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    float len = length(normal);
    vec3 n = len > 0.0 ? normal / len : vec3(0.0, 1.0, 0.0);
    float facing = dot(n, u_toSun);
    v_light = u_ambient + (1.0 - u_ambient) * max(vec2(facing, -facing), 0.0);
    v_strand = dot(a_position, u_strandAxis.xyz) + u_strandAxis.w;
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_base = i_base;
    v_emission = i_emission;
    v_checker = i_checker;
    gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec2 v_light;
in vec3 v_world;
in float v_strand;
flat in vec4 v_base;
flat in vec4 v_emission;
flat in vec4 v_checker;
uniform vec3 u_eye;
uniform vec2 u_fog;  // start, end distance
uniform vec3 u_fogColor;
uniform float u_twoSided;
out vec4 o_color;
void main() {
    float alpha = v_base.a;
    float share = v_emission.w;
    if (share >= 0.0) {
        if (v_strand > share) discard;
        alpha *= 1.0 - smoothstep(share * 0.7, share, v_strand);
    }
    vec3 base = v_base.rgb;
    if (v_checker.w > 0.0) {
        vec2 cell = floor(v_world.xz / v_checker.w);
        if (mod(cell.x + cell.y, 2.0) > 0.5) base = v_checker.rgb;
    }
    float light = u_twoSided > 0.5 && !gl_FrontFacing ? v_light.y : v_light.x;
    vec3 lit = min(base * light + v_emission.rgb, vec3(1.0));
    float fog = smoothstep(u_fog.x, u_fog.y, distance(v_world, u_eye));
    o_color = vec4(mix(lit, u_fogColor, fog), alpha);
}
)";

inline constexpr const char* kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_shape;  // kind, unused, unused
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
flat out float v_kind;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    v_kind = a_shape.x;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
flat in float v_kind;
uniform vec3 u_eye;
uniform vec2 u_fog;
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
    float alpha = v_color.a;
    if (v_kind > 0.5 && v_kind < 2.5) {
        float r = length(v_uv - vec2(0.5)) * 2.0;
        if (r > 1.0) discard;
        alpha *= v_kind < 1.5 ? 1.0 - smoothstep(0.8, 1.0, r) : 1.0 - smoothstep(0.2, 1.0, r);
    } else if (v_kind > 2.5) {
        alpha *= (1.0 - smoothstep(0.75, 1.0, v_uv.x)) * (1.0 - smoothstep(0.6, 1.0, abs(v_uv.y)));
    }
    float fog = smoothstep(u_fog.x, u_fog.y, distance(v_world, u_eye));
    o_color = vec4(mix(v_color.rgb, u_fogColor, fog), alpha);
}
)";

inline constexpr const char* kScreenVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_shape;  // kind, half width, half height
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
flat out vec3 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = vec4(a_position.xy / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sky: the screen vertices' colour alone. The gradient covers much of the screen; the screen
// shader's atlas lookup is needless there (the white block), and a shader that only passes the
// colour on takes the software rasteriser's cheapest path (colours within 2 levels in 255).
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

inline constexpr const char* kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
flat in vec3 v_shape;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float kind = v_shape.x;
    if (kind < 0.5) {
        o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
        return;
    }
    vec2 half_size = max(v_shape.yz, vec2(1.0));
    if (kind < 2.5) {
        float radius = min(half_size.x, half_size.y);
        float d = length(v_uv);
        float edge = clamp(radius - d, 0.0, 1.0);
        if (edge <= 0.0) discard;
        vec3 rgb = v_color.rgb;
        if (kind > 1.5) {
            float r = d / radius;
            vec2 p = v_uv / radius;
            // A white image is the game's gold; any other colour is the coin's own.
            vec3 face = all(greaterThan(v_color.rgb, vec3(0.99))) ? vec3(1.0, 0.84, 0.22) : v_color.rgb;
            vec3 rim = face * vec3(0.78, 0.6, 0.3);
            rgb = r > 0.8 ? rim : face;
            if (r > 0.58 && r < 0.66) rgb = mix(face, rim, 0.6);
            if (abs(p.x) < 0.11 && abs(p.y) < 0.38) rgb = rim;
            rgb = min(rgb + vec3(0.18) * smoothstep(0.5, 0.0, length(p - vec2(-0.35, 0.35))), vec3(1.0));
        }
        o_color = vec4(rgb, v_color.a * edge);
        return;
    }
    float radius = min(min(half_size.x, half_size.y) * 0.35, 48.0);
    vec2 q = abs(v_uv) - (half_size - vec2(radius));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (a <= 0.0) discard;
    float shade = 0.92 + 0.08 * (v_uv.y / half_size.y);
    o_color = vec4(v_color.rgb * shade, v_color.a * a);
}
)";

}  // namespace platform::shaders
