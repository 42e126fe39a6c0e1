#include "engine/app/windowed/ShaderForm.h"

// Every shader source the renderers draw with, written to the GLSL subset that GL ES 3.00 and
// desktop GLSL 3.30 share (GlProgram puts the version line on top).
namespace engine::gfx {

namespace {

// Distance fog as Fog::Visibility computes it, shared by the fragment shaders that take it; the
// variant's FOG is the mode (0 off, 1 linear, 2 exponential, 3 exponential squared).
const char* kFogFunctions = R"(
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // start, end, density
float FogVisibility(float d) {
#if FOG == 1
    return uFogParams.y > uFogParams.x ? clamp((uFogParams.y - d) / (uFogParams.y - uFogParams.x), 0.0, 1.0) : (d < uFogParams.x ? 1.0 : 0.0);
#elif FOG == 2
    return exp(-uFogParams.z * d);
#elif FOG == 3
    float x = uFogParams.z * d;
    return exp(-x * x);
#else
    return 1.0;
#endif
}
// What adds light (ADDITIVE) fades to nothing in fog; what covers takes the fog's colour.
vec3 Fogged(vec3 c, float d) {
#if FOG && ADDITIVE
    return c * FogVisibility(d);
#elif FOG
    return mix(uFogColor, c, FogVisibility(d));
#else
    return c;
#endif
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// Variants: LIT (the sun, the ambient light and point lights), SPECULAR (the sun's highlight, for
// a glossy material), TEXTURED, POINTS (up to MAX_POINTS point or spot lights, uPointCount of
// them), ADDITIVE, FOG.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec2 uShine;  // the highlight's sharpness over 8, and its strength
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform int uPointCount;
uniform vec4 uPointPos[MAX_POINTS];    // xyz, range
uniform vec4 uPointColor[MAX_POINTS];  // rgb, cos of the spot's half angle (or -2 for a point light)
uniform vec3 uPointDir[MAX_POINTS];
layout(location = 0) out vec4 oColor;
void main() {
    vec4 base = uColor;
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 toEye = uCameraPos - vWorld;
    float eyeDistance = length(toEye);
#if LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDir;
    vec3 light = uAmbient + uLightColor * max(dot(n, toLight), 0.0);
#if SPECULAR
    // cos^k with k = 8 * uShine.x, taken as (1 - k (1 - cos) / 8)^8: the same highlight (both are
    // close to exp(-k (1 - cos)) where it shows) for three multiplies instead of a log and an
    // exp, which a software renderer pays for every pixel.
    vec3 view = toEye / max(eyeDistance, 1e-4);
    float h = max(1.0 - uShine.x * (1.0 - max(dot(n, normalize(toLight + view)), 0.0)), 0.0);
    h *= h;
    h *= h;
    h *= h;
    vec3 shine = uLightColor * (h * uShine.y);
#else
    vec3 shine = vec3(0.0);
#endif
#if POINTS
    // A loop of uPointCount turns, not of MAX_POINTS with a break: unrolled, the long form costs
    // the software renderer's compiler several times as long, in the frame that first needs it.
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPos[i].xyz - vWorld;
        float d = length(l);
        l /= max(d, 1e-4);
        float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
        fall *= fall;
        if (uPointColor[i].w > -1.5) fall *= smoothstep(uPointColor[i].w, uPointColor[i].w + 0.05, dot(-l, uPointDir[i]));
        light += uPointColor[i].rgb * fall * max(dot(n, l), 0.0);
    }
#endif
    vec3 c = base.rgb * light + shine + uEmission;
#else
    vec3 c = base.rgb + uEmission;
#endif
    oColor = vec4(Fogged(c, eyeDistance), base.a);
}
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The procedural sky's gradient and clouds in the sky's own (turned) frame, drawn into one face
// of a cube map: the face's axes take the face's pixel to its direction.
const char* kSkyBakeFragment = R"(
in vec2 vNdc;
uniform mat3 uFace;  // columns: the direction across, the direction up, the face's middle
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform float uSunLight;  // how bright the sun lights the clouds, 0..1
layout(location = 0) out vec4 oColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec3 r = normalize(uFace * vec3(vNdc, 1.0));
    vec3 color = r.y >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(r.y, 0.5)) : mix(uHorizonColor * 0.8, uGroundColor, pow(-r.y, 0.4));
    if (uClouds > 0.0 && r.y > 0.0) {
        vec2 q = r.xz / (r.y + 0.15) * 1.7;
        float n = Noise(q) * 0.6 + Noise(q * 2.3 + 7.1) * 0.3 + Noise(q * 5.7 + 3.3) * 0.1;
        float cover = smoothstep(1.0 - uClouds, 1.25 - uClouds, n) * smoothstep(0.0, 0.15, r.y);
        vec3 lit = uCloudColor * (0.55 + 0.45 * uSunLight);
        color = mix(color, lit, cover * 0.85);
    }
    oColor = vec4(color, 1.0);
}
)";

// The live sky's directions, world and turned, from its corners: across the screen they change
// linearly (unnormalised), so the pixels take them from the vertices.
const char* kSkyLiveVertex = R"(
uniform mat4 uInverseViewProj;
uniform mat3 uTurn;  // world direction to the sky's own
out vec3 vWorldDir;
out vec3 vSkyDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 w = uInverseViewProj * vec4(p, 1.0, 1.0);
    vWorldDir = w.xyz / w.w;
    vSkyDir = uTurn * vWorldDir;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Variants: TEXTURED (a panorama texture) or the baked cube of the procedural sky with, live, the
// sun (it shines from the world's light, which does not turn with the sky) and with STARS the
// stars (too fine for the cube).
const char* kSkyFragment = R"(
in vec3 vWorldDir;
in vec3 vSkyDir;
uniform sampler2D uTexture;
uniform samplerCube uCube;
uniform vec4 uTint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform vec3 uSunShape;  // cos of the disc's outer and inner radius, the glow's sharpness
uniform float uStars;
uniform int uFogMode;
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
    vec3 d = normalize(vWorldDir);
    vec3 r = normalize(vSkyDir);
#if TEXTURED
    float u = atan(r.x, r.z) / 6.2831853 + 0.5;
    float v = acos(clamp(r.y, -1.0, 1.0)) / 3.1415927;
    vec3 color = texture(uTexture, vec2(u, v)).rgb;
#else
    vec3 color = texture(uCube, r).rgb;
#if STARS
    if (r.y > 0.0) {
        // One possible star per small cell of directions, a round dot near the cell's middle.
        vec3 cell = floor(r * 160.0);
        float h = Hash(cell.xy + cell.z * 17.31);
        vec3 f = fract(r * 160.0) - 0.5;
        float star = step(1.0 - 0.05 * uStars, h) * smoothstep(0.35, 0.05, length(f));
        color += vec3(star * (0.6 + 0.4 * fract(h * 91.7))) * smoothstep(0.0, 0.25, r.y);
    }
#endif
    float sun = max(dot(d, -uSunDir), 0.0);
    float sun4 = sun * sun;
    sun4 *= sun4;
    float glow = sun4 * sun4 * sun4 * 0.15;  // sun to the 12th
    if (uSunSize > 0.0) {
        // The halo, sun^k, as (1 - k (1 - sun) / 16)^16: four multiplies for a log and an exp a pixel.
        float halo = max(1.0 - uSunShape.z * (1.0 - sun) * 0.0625, 0.0);
        halo *= halo;
        halo *= halo;
        halo *= halo;
        halo *= halo;
        glow += smoothstep(uSunShape.x, uSunShape.y, sun) * 3.0 + halo * 0.6;
    }
    color += uSunColor * glow;
#endif
    color *= uTint.rgb;
    if (uFogMode != 0) {
        // Far off, the fog hides the horizon as it hides far objects.
        float haze = d.y <= 0.0 ? 1.0 : 1.0 - smoothstep(0.0, 0.3, d.y);
        color = mix(color, uFogColor, haze * 0.9);
    }
    oColor = vec4(color, 1.0);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAngle;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vDistance = length(aCentreSize.xyz - uCameraPos);
    float c = cos(aAngle), s = sin(aAngle);
    vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aCentreSize.xyz + (uRight * k.x + uUp * k.y) * (aCentreSize.w * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Variants: ADDITIVE, FOG.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
layout(location = 0) out vec4 oColor;
void main() {
    float r = length(vCorner);
    // Glowing particles have a hot core; covering ones are soft, lumpy puffs (each turned its
    // own way, so a column of smoke does not repeat one shape).
#if ADDITIVE
    float a = smoothstep(1.0, 0.0, r) * (0.6 + 0.4 * smoothstep(0.5, 0.0, r));
#else
    float ang = atan(vCorner.y, vCorner.x);
    float lump = 1.0 + 0.14 * sin(ang * 3.0) + 0.09 * sin(ang * 5.0 + 1.7);
    float a = smoothstep(1.0, 0.3, r * lump);
#endif
    oColor = vec4(Fogged(vColor.rgb, vDistance), vColor.a * a);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPaint;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out float vPaint;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPaint = aPaint;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// PAINT 0: an image, 1: distance-field text (vPaint 2 is faux bold), 2: a plain colour. Each
// kind is its own program: a software renderer would otherwise sample both textures for every
// pixel, whichever kind it is.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vPaint;
uniform sampler2D uImage;
uniform sampler2D uFont;
layout(location = 0) out vec4 oColor;
void main() {
#if PAINT == 0
    oColor = texture(uImage, vUv) * vColor;
#elif PAINT == 1
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.75, 1.0 / 255.0);
    float edge = vPaint > 1.5 ? 0.40 : 0.50;
    oColor = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, d));
#else
    oColor = vColor;
#endif
}
)";

}  // namespace

const ShaderSource& SourceOf(ShaderFamily family) {
    static const ShaderSource kSources[] = {
        {kLitVertex, kLitFragment, kFogFunctions},           // Lit
        {kSkyLiveVertex, kSkyFragment, ""},                  // Sky
        {kSkyVertex, kSkyBakeFragment, ""},                  // SkyBake
        {kParticleVertex, kParticleFragment, kFogFunctions}, // Particles
        {kUiVertex, kUiFragment, ""},                        // Ui
    };
    return kSources[static_cast<size_t>(family)];
}

}  // namespace engine::gfx
