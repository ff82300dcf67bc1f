/*
 * Turns a fixed-function state key into a GLSL 3.30 program and keeps one cached entry per key.
 * FfpCache::Get looks the key up by its hash and, on a miss, generates both shader texts, compiles
 * and links them, and records the uniform locations. The vertex half transforms, lights and sizes
 * points; the fragment half runs the texture stages in order, then adds specular, fades points and
 * tests alpha. Both generators read the same key, which is how their in and out variables stay
 * matched. Choices held in the key are settled while the text is built, so the shaders hardly
 * branch on render state.
 */
#include "platform/d3d9/ffp_shader.h"

#include <cstdio>
#include <string>

namespace d3d9 {

// Mixes in the raw bytes of the key one at a time, padding included. Keys meant to find the same
// program must therefore agree in every byte, not just field by field.
size_t FfpKeyHash::operator()(const FfpKey& key) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof key; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return static_cast<size_t>(hash);
}

namespace {

std::string N(int i) {
    return std::to_string(i);
}

// GLSL wants the version directive ahead of any declaration, so both generators start their text
// from this string and append to it.
const char* kCommonDecls = "#version 330 core\n";

// A colour source as a GLSL vec4 in the vertex shader.
std::string SourceColor(uint8_t source, const char* material) {
    // A D3DCOLOR lies in memory as blue, green, red, alpha; the swizzle puts the components back
    // in red, green, blue, alpha order.
    if (source == SOURCE_DIFFUSE) return "aDiffuse.bgra";
    if (source == SOURCE_SPECULAR) return "aSpecular.bgra";
    return material;
}

// Appends the per-vertex lighting in view space. The text relies on pe being declared earlier in
// main, and it ends by writing vDiffuse and vSpecular, so it replaces the plain colour copies of
// the unlit path.
void AppendLighting(std::string& s, const FfpKey& k) {
    s += "    vec3 P = pe.xyz;\n";
    s += k.hasNormal ? "    vec3 Nn = uNormalMatrix * aNormal;\n" : "    vec3 Nn = vec3(0.0);\n";
    // Unnormalised normals are kept as they are: scaled meshes light brighter
    // or darker exactly as Direct3D draws them.
    if (k.normalizeNormals) s += "    if (dot(Nn, Nn) > 0.0) Nn = normalize(Nn);\n";
    s += std::string("    vec4 Cd = ") + SourceColor(k.diffuseSource, "uMatDiffuse") + ";\n";
    s += std::string("    vec4 Ca = ") + SourceColor(k.ambientSource, "uMatAmbient") + ";\n";
    s += std::string("    vec4 Cs = ") + SourceColor(k.specularSource, "uMatSpecular") + ";\n";
    s += std::string("    vec4 Ce = ") + SourceColor(k.emissiveSource, "uMatEmissive") + ";\n";
    // The eye sits at the view-space origin, so -P points at it. Without a local viewer every
    // vertex shares one direction towards the eye, negative z, because Direct3D looks along
    // positive z. The length test avoids normalising a zero vector.
    s += k.localViewer ? "    vec3 V = length(P) > 0.0 ? normalize(-P) : vec3(0.0, 0.0, -1.0);\n"
                       : "    vec3 V = vec3(0.0, 0.0, -1.0);\n";
    s += "    vec3 amb = vec3(0.0), dif = vec3(0.0), spe = vec3(0.0);\n";
    // The loop is unrolled into the text, one block for each light, with the light's type fixed by
    // the key. lightCount must stay within kMaxLights, the size of the uniform arrays being
    // indexed. The braces let each block declare its own L and att.
    for (int i = 0; i < k.lightCount; ++i) {
        const std::string I = std::string("[") + N(i) + "]";
        s += "    {\n        vec3 L; float att = 1.0;\n";
        if (k.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
            // L points from the surface to the light, hence the minus. It is not normalised here,
            // so the length of uLightDirection scales the diffuse term directly.
            s += "        L = -uLightDirection" + I + ";\n";
        } else {
            // The w of the light position is its range: beyond it att is 0. Within it, attenuation
            // factors (1, 0, 0.25) at distance 2 give 1 / (1 + 0 + 1) = 0.5. The lower bound of
            // 1e-6 prevents a division by zero when all factors are zero.
            s += "        vec3 d = uLightPosition" + I + ".xyz - P; float dist = length(d);\n";
            s += "        L = dist > 0.0 ? d / dist : vec3(0.0);\n";
            s += "        vec4 at = uLightAttenuation" + I + ";\n";
            s += "        att = dist > uLightPosition" + I +
                 ".w ? 0.0 : 1.0 / max(at.x + at.y * dist + at.z * dist * dist, 1e-6);\n";
            if (k.lightTypes[i] == D3DLIGHT_SPOT) {
                // rho is the cosine of the angle off the spot's axis, so larger means nearer the
                // centre. sp.x bounds the full-strength inner cone and sp.y the dark outside;
                // between them the light falls off with exponent at.w. With sp.x 0.9, sp.y 0.7,
                // rho 0.8 and exponent 1 the factor is 0.5.
                s += "        float rho = dot(-L, uLightDirection" + I + ");\n";
                s += "        vec4 sp = uLightSpot" + I + ";\n";
                s += "        float spot = rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : "
                     "pow(max((rho - sp.y) / max(sp.x - sp.y, 1e-6), 0.0), at.w));\n";
                s += "        att *= spot;\n";
            }
        }
        // Ambient light is added before the facing test, so it also reaches surfaces turned away
        // from the light, though still reduced by distance and cone.
        s += "        amb += att * uLightAmbient" + I + ".rgb;\n";
        s += "        float nl = dot(Nn, L);\n";
        s += "        if (nl > 0.0) {\n";
        s += "            dif += att * nl * uLightDiffuse" + I + ".rgb;\n";
        if (k.specularEnable) {
            s += "            vec3 H = normalize(L + V);\n";
            s += "            float nh = max(dot(Nn, H), 0.0);\n";
            // GLSL leaves pow(0, 0) undefined, so a material power of zero is handled apart and
            // yields the full highlight.
            s += "            spe += att * (uMatPower > 0.0 ? pow(nh, uMatPower) : 1.0) * uLightSpecular" +
                 I + ".rgb;\n";
        }
        s += "        }\n    }\n";
    }
    // Lights change only the colour. Alpha comes straight from the diffuse material source, so
    // transparency does not depend on lighting.
    s += "    vDiffuse = vec4(clamp(Ce.rgb + Ca.rgb * (uAmbient.rgb + amb) + Cd.rgb * dif, 0.0, 1.0), "
         "clamp(Cd.a, 0.0, 1.0));\n";
    s += "    vSpecular = vec4(clamp(Cs.rgb * spe, 0.0, 1.0), 0.0);\n";
}

// Argument of a stage as a vec4 expression in the fragment shader.
std::string Arg(uint8_t arg, int stage) {
    std::string base;
    // The mask strips the modifier bits to leave the source; the modifiers are applied to the
    // finished expression afterwards.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        base = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        base = "cur";
        break;
    case D3DTA_TEXTURE:
        // This local is declared by the fragment generator, and only in stages that have a
        // texture.
        base = std::string("t") + N(stage);
        break;
    case D3DTA_TFACTOR:
        base = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        base = "vSpecular";
        break;
    case D3DTA_TEMP:
        base = "temp";
        break;
    case D3DTA_CONSTANT:
        base = std::string("uStageConstant[") + N(stage) + "]";
        break;
    default:
        base = "cur";
        break;
    }
    // Replication comes before the complement, so both can apply together: a source alpha of 0.25
    // with both flags gives 0.75 in every channel.
    if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
    if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// Tells whether the operation depends on the stage's texture, looking only at the arguments it
// really uses. The fragment generator asks this to decide whether a stage without a texture must
// be skipped.
bool ReadsTexture(uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2) {
    auto is = [](uint8_t a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return is(a1);
    case D3DTOP_SELECTARG2:
        return is(a2);
    // These two take the texture's alpha as their blend weight, so they need the texture even if
    // no argument names it.
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return true;
    // Only the three-operand operations look at argument 0; elsewhere its value must not count.
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return is(a0) || is(a1) || is(a2);
    default:
        return is(a1) || is(a2);
    }
}

// The result of an operation on c0, c1, c2 (vec4 locals), on ".rgb" or ".a".
std::string Op(uint8_t op, const std::string& sw, int stage) {
    // The expression is built on swizzled names, so the same case serves both halves: sw ".rgb"
    // gives a vec3 and ".a" a float. Results are not clamped here; the stage does that when it
    // stores cur.
    const std::string a1 = "c1" + sw, a2 = "c2" + sw, a0 = "c0" + sw;
    // f is the weight of argument 1. With f 0.25, argument 1 at 0.8 and argument 2 at 0.4 the
    // result is 0.2 + 0.3 = 0.5.
    auto blend = [&](const std::string& f) { return a1 + " * " + f + " + " + a2 + " * (1.0 - " + f + ")"; };
    const bool color = sw == ".rgb";
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    // The offset makes 0.5 the neutral value, so an argument can darken as well as brighten: 0.7
    // and 0.3 give 0.5, while 0.7 and 0.6 give 0.8.
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    // Equal to 1 - (1 - a1) * (1 - a2), so inputs within 0..1 never exceed 1: 0.5 and 0.5 give
    // 0.75.
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return blend("vDiffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA:
        return blend(std::string("t") + N(stage) + ".a");
    case D3DTOP_BLENDFACTORALPHA:
        return blend("uTextureFactor.a");
    case D3DTOP_BLENDCURRENTALPHA:
        return blend("cur.a");
    // The first argument is taken as already multiplied by the texture's alpha, so only the second
    // one is weighted.
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + std::string(" * (1.0 - t") + N(stage) + ".a)";
    // This operation and the next three mix colour with c1.a, which has a meaning only for the
    // colour half; the alpha half just passes argument 1.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return color ? a1 + " + c1.a * " + a2 : a1;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return color ? a1 + " * " + a2 + " + c1.a" : a1;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return color ? "(1.0 - c1.a) * " + a2 + " + " + a1 : a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return color ? "(vec3(1.0) - " + a1 + ") * " + a2 + " + c1.a" : a1;
    // Each channel is shifted from 0..1 to -0.5..0.5, and the factor 4 makes up for the halved
    // range of both vectors: two arguments of (0.5, 0.5, 1.0) give 4 * 0.25 = 1. The scalar is
    // spread over rgb for the colour half.
    case D3DTOP_DOTPRODUCT3: {
        const std::string d = "4.0 * dot(c1.rgb - 0.5, c2.rgb - 0.5)";
        return color ? "vec3(" + d + ")" : d;
    }
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return a0 + " * " + a1 + " + (1.0 - " + a0 + ") * " + a2;
    default:
        return a1; // bump mapping and premodulation are not emulated
    }
}

// The per-draw values of a merged draw, under the names the single-draw
// program gives its uniforms: each draw of the multi-draw is an instance of
// its own (or all are instances of one draw, when they draw the same
// vertices) and its values step once an instance.
void AppendDrawData(std::string& s, const int (&at)[kDrawDataLocations]) {
    // The index i is a fixed slot in the per-draw layout, and at[i] the attribute location chosen
    // for it. Code that feeds the attributes must follow the same slot order.
    auto in = [&](int i, const char* type, const char* name) {
        s += "layout(location = " + N(at[i]) + ") in " + type + " " + name + ";\n";
    };
    // The matrix is passed as separate columns because a mat4 input would need four consecutive
    // locations, while the free ones may be scattered.
    for (int c = 0; c < 4; ++c)
        in(c, "vec4", ("aWorldView" + N(c)).c_str());
    for (int c = 0; c < 3; ++c)
        in(4 + c, "vec3", ("aNormalMatrix" + N(c)).c_str());
    in(7, "vec4", "uMatDiffuse");
    in(8, "vec4", "uMatAmbient");
    in(9, "vec4", "uMatSpecular");
    in(10, "vec4", "uMatEmissive");
    in(11, "float", "uMatPower");
    // The macros rebuild the matrices under their uniform names, so the rest of the vertex shader
    // is the same text for single and merged draws.
    s += "#define uWorldView mat4(aWorldView0, aWorldView1, aWorldView2, aWorldView3)\n"
         "#define uNormalMatrix mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2)\n";
}

// Whether the vertex format of the key feeds the attribute location.
bool FormatUses(const FfpKey& k, int location) {
    switch (location) {
    case 0:
        return true;
    case 1:
        return k.hasNormal;
    case 2:
        return k.hasPointSize;
    case 3:
        return k.hasDiffuse;
    case 4:
        return k.hasSpecular;
    default:
        // Texture coordinates start at location 5. With two sets, 5 and 6 are taken and 7 upwards
        // are free.
        return location - 5 < k.texCoordCount;
    }
}

} // namespace

// Collects the lowest locations the vertex format leaves free, in ascending order, out of the 16
// that OpenGL guarantees. It returns false when there are too few, and the array is then only
// partly filled. The result depends on the key alone, so the shader text and the attribute setup
// can each compute it and agree.
bool DrawDataLocations(const FfpKey& key, int (&locations)[kDrawDataLocations]) {
    int n = 0;
    for (int location = 0; location < 16 && n < kDrawDataLocations; ++location)
        if (!FormatUses(key, location)) locations[n++] = location;
    return n == kDrawDataLocations;
}

// Builds the vertex shader text. Order matters: declarations first, then the position and pe,
// which lighting and point scaling read.
std::string GenerateVertexShader(const FfpKey& k) {
    std::string s = kCommonDecls;
    // A merged draw's program declares only the attributes its format has,
    // so that its per-draw values can take the free locations.
    const char* const inputs[5] = {"vec4 aPos", "vec3 aNormal", "float aPointSize", "vec4 aDiffuse",
                                   "vec4 aSpecular"};
    for (int location = 0; location < 5; ++location)
        if (!k.drawData || FormatUses(k, location))
            s += "layout(location = " + N(location) + ") in " + inputs[location] + ";\n";
    for (int i = 0; i < k.texCoordCount; ++i)
        s += std::string("layout(location = ") + N(5 + i) + std::string(") in vec4 aTex") + N(i) + ";\n";
    int drawData[kDrawDataLocations];
    // If the format leaves too few free locations, the program falls back to plain uniforms even
    // though the key asks for per-draw values.
    if (k.drawData && DrawDataLocations(k, drawData))
        AppendDrawData(s, drawData);
    else
        s += "uniform mat4 uWorldView;\nuniform mat3 uNormalMatrix;\n"
             "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\nuniform float uMatPower;\n";
    s += "uniform mat4 uProjection;\nuniform vec4 uViewport;\nuniform vec4 uAmbient;\n";
    const std::string L = std::string("[") + N(kMaxLights) + "]";
    s += "uniform vec4 uLightDiffuse" + L + ", uLightSpecular" + L + ", uLightAmbient" + L + ";\n";
    s += "uniform vec4 uLightPosition" + L + ", uLightAttenuation" + L + ", uLightSpot" + L + ";\n";
    s += "uniform vec3 uLightDirection" + L + ";\n";
    s += "uniform vec4 uPointSize;\nuniform vec3 uPointScale;\n";
    // Flat shading is an interpolation qualifier and has to be the same on both sides, so the
    // fragment generator derives it from the same flag.
    const char* q = k.flat ? "flat out" : "out";
    s += std::string(q) + " vec4 vDiffuse;\n" + q + " vec4 vSpecular;\n";
    for (int i = 0; i < k.texCoordCount; ++i)
        s += std::string("out vec4 vTex") + N(i) + ";\n";
    if (k.points) s += "out float vPointFade;\n";
    s += "void main() {\n";
    // Direct3D screen y runs downwards, hence the flipped sign for y. In a viewport starting at 0
    // and 640 wide, x = 0 becomes 2 * 0.5 / 640 - 1, the centre of the leftmost pixel. Depth goes
    // from 0..1 to -1..1. pe is not used for the position here and is set to zero only so that
    // later text can name it.
    if (k.rhw) {
        // Screen pixels with Direct3D's pixel centres on whole coordinates;
        // w = 1 / rhw keeps the interpolation perspective-correct. OpenGL
        // draws a row of pixel centres that lies on a shape's bottom edge and
        // leaves out one on its top edge, Direct3D the other way round.
        // Lifting every shape by 1/64 pixel (more than the rasteriser's
        // sub-pixel step, too little to move any other edge) puts such edges
        // just above the centres, where both agree.
        s += "    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;\n"
             "    vec2 ndc = vec2(2.0 * (aPos.x + 0.5 - uViewport.x) / uViewport.z - 1.0,\n"
             "                    1.0 - 2.0 * (aPos.y + 0.5 - 0.015625 - uViewport.y) / uViewport.w);\n"
             "    gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);\n"
             "    vec4 pe = vec4(0.0);\n";
    } else {
        // Direct3D clips depth to 0..w; OpenGL to -w..w.
        s += "    vec4 pe = uWorldView * vec4(aPos.xyz, 1.0);\n"
             "    gl_Position = uProjection * pe;\n"
             "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
             // Direct3D's pixel centres lie on whole screen coordinates, half a
             // pixel left of and above OpenGL's.
             "    gl_Position.xy += vec2(1.0 / uViewport.z, -1.0 / uViewport.w) * gl_Position.w;\n";
    }
    if (k.lighting) {
        AppendLighting(s, k);
    } else {
        // Unlit vertices lacking a colour count as white, which leaves textures unchanged when
        // modulated, and lacking specular as black, which adds nothing.
        s += k.hasDiffuse ? "    vDiffuse = aDiffuse.bgra;\n" : "    vDiffuse = vec4(1.0);\n";
        s += k.hasSpecular ? "    vSpecular = aSpecular.bgra;\n" : "    vSpecular = vec4(0.0);\n";
    }
    for (int i = 0; i < k.texCoordCount; ++i)
        s += std::string("    vTex") + N(i) + std::string(" = aTex") + N(i) + ";\n";
    if (k.points) {
        s += k.hasPointSize ? "    float size = aPointSize;\n" : "    float size = uPointSize.x;\n";
        // Scaling needs the view-space distance, which pretransformed vertices lack. With a
        // viewport 480 high, size 0.1, scale factors (0, 0, 1) and distance 4, the size is 480 *
        // 0.1 * sqrt(1 / 16) = 12 pixels.
        if (k.pointScale && !k.rhw) {
            s += "    float De = length(pe.xyz);\n"
                 "    size = uViewport.w * size * sqrt(1.0 / max(uPointScale.x + uPointScale.y * De + "
                 "uPointScale.z * De * De, 1e-20));\n";
        }
        // The limits in y and z apply after scaling, so they are in pixels. A final size of 0.25
        // is drawn as one pixel with a fade of 0.25.
        s += "    size = min(max(size, uPointSize.y), uPointSize.z);\n";
        // Below one pixel the point fades instead of showing as a full pixel.
        s += "    vPointFade = clamp(size, 0.0, 1.0);\n"
             "    gl_PointSize = max(size, 1.0);\n";
    }
    s += "}\n";
    return s;
}

// Builds the fragment shader text. Stages are chained through cur, each reading what the one
// before it left there.
std::string GenerateFragmentShader(const FfpKey& k) {
    std::string s = kCommonDecls;
    const char* q = k.flat ? "flat in" : "in";
    s += std::string(q) + " vec4 vDiffuse;\n" + q + " vec4 vSpecular;\n";
    for (int i = 0; i < k.texCoordCount; ++i)
        s += std::string("in vec4 vTex") + N(i) + ";\n";
    if (k.points) s += "in float vPointFade;\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (k.stages[i].hasTexture) s += std::string("uniform sampler2D uTexture") + N(i) + ";\n";
    s += std::string("uniform vec4 uTextureFactor;\nuniform vec4 uStageConstant[") + N(kShaderStages) +
         "];\nuniform float uAlphaRef;\n";
    s += "out vec4 fragColor;\n";
    // cur starts as the diffuse colour, so a first stage that asks for the current value gets
    // diffuse.
    s += "void main() {\n    vec4 cur = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int i = 0; i < k.stageCount; ++i) {
        const StageKey& st = k.stages[i];
        s += "    {\n";
        if (st.hasTexture) {
            // A point sprite takes its coordinates across the point and ignores the vertex ones.
            // An index of 0xFF means the stage has no coordinates, and the whole shape then
            // samples the texel at (0, 0).
            std::string coord = "vec2(0.0)";
            if (k.points && k.pointSprite)
                coord = "gl_PointCoord";
            else if (st.texCoord != 0xFF)
                coord = std::string("vTex") + N(st.texCoord) + ".xy";
            s += std::string("        vec4 t") + N(i) + std::string(" = texture(uTexture") + N(i) + ", " +
                 coord + ");\n";
        }
        // A stage that reads a missing texture passes the previous result on.
        const bool colorOff =
            !st.hasTexture && ReadsTexture(st.colorOp, st.colorArg0, st.colorArg1, st.colorArg2);
        const bool alphaOff =
            st.alphaOp == D3DTOP_DISABLE ||
            (!st.hasTexture && ReadsTexture(st.alphaOp, st.alphaArg0, st.alphaArg1, st.alphaArg2));
        // Starting from cur lets a skipped half carry its previous value through. Both halves are
        // worked out before cur is written, so the alpha half still sees the colour and alpha of
        // the preceding stage. Their inner braces allow c0, c1 and c2 to be declared twice.
        s += "        vec3 rgb = cur.rgb; float a = cur.a;\n";
        if (!colorOff) {
            s += std::string("        {\n            vec4 c0 = ") + Arg(st.colorArg0, i) +
                 std::string(", c1 = ") + Arg(st.colorArg1, i) + std::string(", c2 = ") +
                 Arg(st.colorArg2, i) + ";\n";
            s += std::string("            rgb = ") + Op(st.colorOp, ".rgb", i) + ";\n        }\n";
        }
        if (!alphaOff) {
            s += std::string("        {\n            vec4 c0 = ") + Arg(st.alphaArg0, i) +
                 std::string(", c1 = ") + Arg(st.alphaArg1, i) + std::string(", c2 = ") +
                 Arg(st.alphaArg2, i) + ";\n";
            s += std::string("            a = ") + Op(st.alphaOp, ".a", i) + ";\n        }\n";
        }
        // Clamping after every stage keeps overflow from reaching the next one: a doubled modulate
        // of 0.8 and 0.8 gives 1.28 and goes on as 1.0.
        s += "        cur = clamp(vec4(rgb, a), 0.0, 1.0);\n    }\n";
    }
    // Specular is added after the last stage, so textures do not tint it, and alpha is left alone.
    if (k.specularEnable) s += "    cur.rgb = min(cur.rgb + vSpecular.rgb, vec3(1.0));\n";
    // The fade comes before the alpha test, so a very small point can fail the test and vanish.
    if (k.points) s += "    cur.a *= vPointFade;\n";
    // The value indexes the table directly, from 1 for never to 8 for always; 0 leaves the test
    // out. Alpha 0.5 becomes 128, so with a reference of 128 the greater-or-equal test keeps the
    // pixel and the greater test drops it. uAlphaRef is on the 0..255 scale.
    if (k.alphaFunc) {
        // Direct3D compares the 8-bit alpha with ALPHAREF.
        static const char* const tests[] = {"",         "false",     "ia < ref",  "ia == ref", "ia <= ref",
                                            "ia > ref", "ia != ref", "ia >= ref", "true"};
        s += "    int ia = int(floor(cur.a * 255.0 + 0.5)); int ref = int(uAlphaRef);\n";
        s += std::string("    if (!(") + tests[k.alphaFunc] + ")) discard;\n";
    }
    s += "    fragColor = cur;\n}\n";
    return s;
}

namespace {

// Returns a shader the caller must delete, or 0 after logging the error together with the
// generated source. A failed shader is already deleted by then.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "Direct3D: fixed-function shader failed:\n%s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Needs a current OpenGL context, since a miss compiles and links on the spot and can stall the
// draw that asked for it.
FfpProgram* FfpCache::Get(const FfpKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second.get();
    auto p = std::make_unique<FfpProgram>();
    GLuint vs = Compile(GL_VERTEX_SHADER, GenerateVertexShader(key));
    GLuint fs = Compile(GL_FRAGMENT_SHADER, GenerateFragmentShader(key));
    if (vs && fs) {
        p->program = glCreateProgram();
        glAttachShader(p->program, vs);
        glAttachShader(p->program, fs);
        glLinkProgram(p->program);
        GLint ok = 0;
        glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(p->program, sizeof log, nullptr, log);
            std::fprintf(stderr, "Direct3D: fixed-function program failed to link: %s\n", log);
            glDeleteProgram(p->program);
            p->program = 0;
        }
    }
    // An attached shader is only marked for deletion and lives on until its program goes. Deleting
    // here also covers the case where just one of the two compiled.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p->program) {
        GLuint pr = p->program;
        // A uniform the linker dropped, or one a merged draw replaces with attributes, gets
        // location -1, which the glUniform calls silently ignore.
        auto loc = [pr](const char* name) { return glGetUniformLocation(pr, name); };
        p->worldView = loc("uWorldView");
        p->projection = loc("uProjection");
        p->normalMatrix = loc("uNormalMatrix");
        p->viewport = loc("uViewport");
        p->matDiffuse = loc("uMatDiffuse");
        p->matAmbient = loc("uMatAmbient");
        p->matSpecular = loc("uMatSpecular");
        p->matEmissive = loc("uMatEmissive");
        p->matPower = loc("uMatPower");
        p->ambient = loc("uAmbient");
        p->lightDiffuse = loc("uLightDiffuse");
        p->lightSpecular = loc("uLightSpecular");
        p->lightAmbient = loc("uLightAmbient");
        p->lightPosition = loc("uLightPosition");
        p->lightDirection = loc("uLightDirection");
        p->lightAttenuation = loc("uLightAttenuation");
        p->lightSpot = loc("uLightSpot");
        p->pointSize = loc("uPointSize");
        p->pointScale = loc("uPointScale");
        p->textureFactor = loc("uTextureFactor");
        p->stageConstant = loc("uStageConstant");
        p->alphaRef = loc("uAlphaRef");
        // glUniform1i acts on the current program, so this one is bound for the sampler setup and
        // the caller's program is put back afterwards.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(pr);
        for (int i = 0; i < kShaderStages; ++i) {
            // Stage i samples texture unit i for good, so textures must be bound to the unit with
            // their stage's number. Stages without a texture have no sampler and are passed over.
            GLint sampler = loc(("uTexture" + std::to_string(i)).c_str());
            if (sampler >= 0) glUniform1i(sampler, i);
        }
        glUseProgram(static_cast<GLuint>(previous));
    }
    // The pointer is taken before the move empties p. The map holds the object through a
    // unique_ptr, so its address stays the same when more programs are added.
    FfpProgram* raw = p.get();
    programs_.emplace(key, std::move(p));
    return raw->program ? raw : nullptr;
}

} // namespace d3d9
