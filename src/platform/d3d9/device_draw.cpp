// Drawing: validating a draw, logging it, and submitting it to OpenGL with
// the fixed-function program and GL state the mirror calls for.
#include <algorithm>
#include <cmath>

#include "platform/d3d9/value_math.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/state_block.h"

namespace d3d9 {

namespace {

GLenum GlBlendFactor(DWORD blend);
void Blend(DWORD src, DWORD dst, GLenum& s, GLenum& d);

GLenum GlBlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// The two "both" source modes set the destination factor too.
void Blend(DWORD src, DWORD dst, GLenum& s, GLenum& d) {
    if (src == D3DBLEND_BOTHSRCALPHA)
        s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
    else if (src == D3DBLEND_BOTHINVSRCALPHA)
        s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
    else
        s = GlBlendFactor(src), d = GlBlendFactor(dst);
}

GLenum GlBlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum GlCompare(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLint GlAddress(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}


// Inverse of the upper 3 × 3, row-major; zero when singular.
void Inverse3(const D3DMATRIX& m, float out[9]) {
    const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32,
                i = m._33;
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (det == 0.0f) {
        std::fill(out, out + 9, 0.0f);
        return;
    }
    const float s = 1.0f / det;
    out[0] = A * s, out[1] = -(b * i - c * h) * s, out[2] = (b * f - c * e) * s;
    out[3] = B * s, out[4] = (a * i - c * g) * s, out[5] = -(a * f - c * d) * s;
    out[6] = C * s, out[7] = -(a * h - b * g) * s, out[8] = (a * e - b * d) * s;
}

void TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
}

void TransformDirection(const D3DVECTOR& p, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j];
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len > 0.0f)
        for (int j = 0; j < 3; ++j)
            out[j] /= len;
}

uint8_t MaterialSource(DWORD colorVertex, DWORD source, bool hasDiffuse, bool hasSpecular) {
    if (!colorVertex) return SOURCE_MATERIAL;
    if (source == D3DMCS_COLOR1 && hasDiffuse) return SOURCE_DIFFUSE;
    if (source == D3DMCS_COLOR2 && hasSpecular) return SOURCE_SPECULAR;
    return SOURCE_MATERIAL;
}

GLenum GlMode(D3DPRIMITIVETYPE type) {
    return type == D3DPT_POINTLIST       ? GL_POINTS
           : type == D3DPT_LINELIST      ? GL_LINES
           : type == D3DPT_LINESTRIP     ? GL_LINE_STRIP
           : type == D3DPT_TRIANGLELIST  ? GL_TRIANGLES
           : type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP
                                         : GL_TRIANGLE_FAN;
}

} // namespace

FfpKey Device::BuildKey(const FvfLayout& l, bool points) const {
    FfpKey k;
    std::memset(&k, 0, sizeof k);
    const auto& rs = state_.renderStates;
    k.rhw = l.rhw;
    k.hasNormal = l.normal >= 0;
    k.hasPointSize = l.pointSize >= 0;
    k.hasDiffuse = l.diffuse >= 0;
    k.hasSpecular = l.specular >= 0;
    k.texCoordCount = static_cast<uint8_t>(l.texCount);
    k.lighting = rs[D3DRS_LIGHTING] && !l.rhw;
    k.specularEnable = rs[D3DRS_SPECULARENABLE] != FALSE;
    if (k.lighting) {
        for (const auto& [index, slot] : state_.lights) {
            (void)index;
            if (!slot.enabled || k.lightCount == kMaxLights) continue;
            k.lightTypes[k.lightCount++] = static_cast<uint8_t>(slot.light.Type);
        }
        k.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
        k.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != FALSE;
        const DWORD cv = rs[D3DRS_COLORVERTEX];
        k.diffuseSource = MaterialSource(cv, rs[D3DRS_DIFFUSEMATERIALSOURCE], k.hasDiffuse, k.hasSpecular);
        k.ambientSource = MaterialSource(cv, rs[D3DRS_AMBIENTMATERIALSOURCE], k.hasDiffuse, k.hasSpecular);
        k.specularSource = MaterialSource(cv, rs[D3DRS_SPECULARMATERIALSOURCE], k.hasDiffuse, k.hasSpecular);
        k.emissiveSource = MaterialSource(cv, rs[D3DRS_EMISSIVEMATERIALSOURCE], k.hasDiffuse, k.hasSpecular);
    }
    // Flat shading has no effect on points.
    k.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT && !points;
    k.points = points;
    k.pointSprite = points && rs[D3DRS_POINTSPRITEENABLE];
    k.pointScale = points && rs[D3DRS_POINTSCALEENABLE];
    if (rs[D3DRS_ALPHATESTENABLE])
        k.alphaFunc = static_cast<uint8_t>(std::clamp<DWORD>(rs[D3DRS_ALPHAFUNC], 1, 8));
    for (int s = 0; s < kShaderStages; ++s) {
        const auto& t = state_.stageStates[s];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] > D3DTOP_LERP) break;
        StageKey& st = k.stages[s];
        st.colorOp = static_cast<uint8_t>(t[D3DTSS_COLOROP]);
        st.colorArg0 = static_cast<uint8_t>(t[D3DTSS_COLORARG0]);
        st.colorArg1 = static_cast<uint8_t>(t[D3DTSS_COLORARG1]);
        st.colorArg2 = static_cast<uint8_t>(t[D3DTSS_COLORARG2]);
        st.alphaOp = static_cast<uint8_t>(std::min<DWORD>(t[D3DTSS_ALPHAOP], D3DTOP_LERP));
        st.alphaArg0 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG0]);
        st.alphaArg1 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG1]);
        st.alphaArg2 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG2]);
        Texture* tex = Texture::From(state_.textures[s]);
        st.hasTexture = tex && tex->GlName() != 0;
        const DWORD index = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        st.texCoord = index < static_cast<DWORD>(l.texCount) ? static_cast<uint8_t>(index) : 0xFF;
        k.stageCount = static_cast<uint8_t>(s + 1);
    }
    return k;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    return Draw(type, primitiveCount, startVertex, false, 0, 0, 0, nullptr, 0, nullptr, D3DFMT_UNKNOWN);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount) {
    return Draw(type, primitiveCount, startIndex, true, baseVertexIndex, minVertexIndex, numVertices, nullptr,
                0, nullptr, D3DFMT_UNKNOWN);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data, UINT stride) {
    if (!data || stride == 0) return D3DERR_INVALIDCALL;
    HRESULT hr = Draw(type, primitiveCount, 0, false, 0, 0, 0, data, stride, nullptr, D3DFMT_UNKNOWN);
    if (SUCCEEDED(hr)) SetStreamSource(0, nullptr, 0, 0);
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT stride) {
    if (!indexData || !vertexData || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    HRESULT hr = Draw(type, primitiveCount, 0, true, 0, minVertexIndex, numVertices, vertexData, stride,
                      indexData, indexFormat);
    if (SUCCEEDED(hr)) {
        SetStreamSource(0, nullptr, 0, 0);
        SetIndices(nullptr);
    }
    return hr;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT primitives, UINT first, bool indexed, INT baseVertex,
                     UINT minIndex, UINT numVertices, const void* upVertices, UINT upStride,
                     const void* upIndices, D3DFORMAT upIndexFormat) {
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
    const FvfLayout layout = LayoutOf(state_.fvf);
    if (!layout.valid) return D3DERR_INVALIDCALL;
    if (primitives == 0) return D3D_OK; // an empty draw succeeds and draws nothing
    const UINT count = VertexCount(type, primitives);

    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    UINT stride = upStride, offset = 0, vertexBytes = 0;
    if (upVertices && stride < layout.size) return D3DERR_INVALIDCALL;
    if (!upVertices) {
        vb = VertexBuffer::From(state_.stream0.buffer);
        stride = state_.stream0.stride;
        offset = state_.stream0.offset;
        if (!vb || stride < layout.size) return D3DERR_INVALIDCALL;
        vertexBytes = vb->store.Length();
    }
    const BYTE* indexBytes = static_cast<const BYTE*>(upIndices);
    UINT indexSize = upIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // The highest vertex the draw reads, so nothing beyond the data is ever read.
    int64_t lastVertex = int64_t(first) + count - 1;
    if (indexed) {
        if (!upIndices) {
            ib = IndexBuffer::From(state_.indices);
            if (!ib) return D3DERR_INVALIDCALL;
            indexSize = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
            if ((uint64_t(first) + count) * indexSize > ib->store.Length()) return D3DERR_INVALIDCALL;
            indexBytes = ib->store.Bytes();
        }
        int64_t highest = -1, lowest = INT64_MAX;
        for (UINT i = 0; i < count; ++i) {
            const BYTE* p = indexBytes + (size_t(first) + i) * indexSize;
            int64_t index = indexSize == 4
                                ? int64_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24))
                                : int64_t(p[0] | (p[1] << 8));
            highest = std::max(highest, index);
            lowest = std::min(lowest, index);
        }
        if (baseVertex + lowest < 0) return D3DERR_INVALIDCALL;
        lastVertex = baseVertex + highest;
        (void)minIndex;
        (void)numVertices;
    }
    if (!upVertices && uint64_t(offset) + uint64_t(lastVertex) * stride + layout.size > vertexBytes)
        return D3DERR_INVALIDCALL;

    ++stats_.draws;
    stats_.primitives += primitives;
    if (!gl_ || recordDraws_) {
        // The null backend keeps what each draw would have drawn with.
        D3D9DrawRecord record;
        record.primitiveType = type;
        record.primitiveCount = primitives;
        record.indexed = indexed;
        record.userPointer = upVertices != nullptr;
        record.startVertex = indexed ? 0 : first;
        record.baseVertexIndex = baseVertex;
        record.minVertexIndex = minIndex;
        record.numVertices = numVertices;
        record.startIndex = indexed ? first : 0;
        record.fvf = state_.fvf;
        record.stride = stride;
        record.vertexBuffer = vb;
        record.indexBuffer = ib;
        record.textures[0] = state_.textures[0];
        record.textures[1] = state_.textures[1];
        record.world = state_.transforms[0];
        record.material = state_.material;
        record.renderStates = state_.renderStates;
        record.stage0 = state_.stageStates[0];
        record.stage1 = state_.stageStates[1];
        log_.push_back(record);
        if (!gl_) return D3D_OK;
    }

    gl_->MakeCurrent(Window());
    DrawCall call;
    call.key = BuildKey(layout, type == D3DPT_POINTLIST);
    call.type = type;
    call.primitives = primitives;
    call.vertices = count;
    call.stride = stride;
    call.first = first;
    call.indexed = indexed;
    call.indexSize = indexSize;
    call.indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    call.baseVertex = baseVertex;
    call.world = state_.transforms[0];
    call.material = state_.material;
    call.fvf = state_.fvf;
    // Small draws from the game's own buffers may wait to be merged; a draw
    // of the caller's memory goes at once, after those that wait. A merged
    // draw reads its values per vertex, so on a software renderer a large
    // mesh costs more that way than its own draw call does.
    const bool merge = !upVertices && !upIndices && !call.key.rhw && count <= kMaxMergedVertices &&
                       gl_->MergesDraws();
    if (!merge) FlushDraws();
    if (upVertices) {
        gl_->BindArrayBuffer(gl_->streamVertices);
        glBufferData(GL_ARRAY_BUFFER, (lastVertex + 1) * stride, upVertices, GL_STREAM_DRAW);
        call.vertexBuffer = gl_->streamVertices;
        call.streamOffset = 0;
    } else {
        // A buffer inside a shared GL buffer starts some way in: its whole
        // vertices go to the base vertex, so that draws of different meshes
        // keep one layout and can be merged.
        const UINT start = vb->store.GlOffset();
        call.vertexBuffer = vb->store.GlName();
        call.streamOffset = offset + start % stride;
        if (indexed)
            call.baseVertex += INT(start / stride);
        else
            call.first += start / stride;
    }
    if (indexed && upIndices) {
        gl_->BindElementBuffer(gl_->streamIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, size_t(count) * indexSize, upIndices, GL_STREAM_DRAW);
        call.indexBuffer = gl_->streamIndices;
    } else {
        call.indexBuffer = ib ? ib->store.GlName() : 0;
        if (ib) call.first += ib->store.GlOffset() / indexSize;
    }
    if (merge)
        AddToBatch(call, layout);
    else
        Submit(call, layout);
    return D3D_OK;
}

void Device::ApplyFixedState() {
    const auto& rs = state_.renderStates;
    GlBindings& g = gl_->gl;
    gl_->BindDrawFramebuffer(fbo_);

    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
    gl_->Enable(GL_BLEND, g.blend, blend);
    if (blend) {
        GLenum s, d, sa, da;
        Blend(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], s, d);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
            Blend(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], sa, da);
        else
            sa = s, da = d;
        if (s != g.srcRgb || d != g.dstRgb || sa != g.srcAlpha || da != g.dstAlpha) {
            glBlendFuncSeparate(s, d, sa, da);
            g.srcRgb = s, g.dstRgb = d, g.srcAlpha = sa, g.dstAlpha = da;
        }
        const GLenum eq = GlBlendOp(rs[D3DRS_BLENDOP]);
        const GLenum eqa = rs[D3DRS_SEPARATEALPHABLENDENABLE] ? GlBlendOp(rs[D3DRS_BLENDOPALPHA]) : eq;
        if (eq != g.eqRgb || eqa != g.eqAlpha) glBlendEquationSeparate(g.eqRgb = eq, g.eqAlpha = eqa);
        if (rs[D3DRS_BLENDFACTOR] != g.blendColor) {
            float c[4];
            ColorToFloats(g.blendColor = rs[D3DRS_BLENDFACTOR], c);
            glBlendColor(c[0], c[1], c[2], c[3]);
        }
    }

    // Without a depth test there are no depth writes either, as in Direct3D.
    const bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthBuffer_ != 0;
    gl_->Enable(GL_DEPTH_TEST, g.depthTest, depth);
    if (depth) {
        const GLenum func = GlCompare(rs[D3DRS_ZFUNC]);
        if (func != g.depthFunc) glDepthFunc(g.depthFunc = func);
        const GLboolean mask = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
        if (mask != g.depthMask) glDepthMask(g.depthMask = mask);
    }

    // The picture is not flipped on its way to the screen, so a triangle
    // clockwise on the Direct3D screen is clockwise for GL as well.
    const DWORD cull = rs[D3DRS_CULLMODE];
    gl_->Enable(GL_CULL_FACE, g.cull, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        const GLenum front = cull == D3DCULL_CCW ? GL_CW : GL_CCW;
        if (front != g.frontFace) glFrontFace(g.frontFace = front);
    }

    const DWORD mask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (mask != g.colorMask) {
        glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
        g.colorMask = mask;
    }
    const GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                        : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL;
    if (fill != g.polygonMode) glPolygonMode(GL_FRONT_AND_BACK, g.polygonMode = fill);

    const D3DVIEWPORT9& vp = state_.viewport;
    const GLint v[4] = {GLint(vp.X), GLint(pp_.BackBufferHeight) - GLint(vp.Y + vp.Height), GLint(vp.Width),
                        GLint(vp.Height)};
    if (!std::equal(v, v + 4, g.viewport)) {
        glViewport(v[0], v[1], v[2], v[3]);
        std::copy(v, v + 4, g.viewport);
    }
    if (vp.MinZ != g.depthRange[0] || vp.MaxZ != g.depthRange[1]) {
        glDepthRange(g.depthRange[0] = vp.MinZ, g.depthRange[1] = vp.MaxZ);
    }
}

// Sampler states belong to the stage, not to the texture.
void Device::ApplySamplers(const FfpKey& key) {
    for (int s = 0; s < key.stageCount; ++s) {
        if (!key.stages[s].hasTexture) continue;
        const auto& st = state_.samplerStates[s];
        GLuint sampler = samplers_[s];
        if (!samplerValid_[s] || st != samplerApplied_[s]) {
            const bool magLinear = st[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
            const bool minLinear = st[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            GLint minFilter;
            switch (st[D3DSAMP_MIPFILTER]) {
            case D3DTEXF_NONE:
                minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
                break;
            case D3DTEXF_POINT:
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
                break;
            default:
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
                break;
            }
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(st[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(st[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GlAddress(st[D3DSAMP_ADDRESSW]));
            float border[4];
            ColorToFloats(st[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(st[D3DSAMP_MAXMIPLEVEL]));
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(st[D3DSAMP_MIPMAPLODBIAS]));
            samplerApplied_[s] = st;
            samplerValid_[s] = true;
        }
        gl_->BindTexture(s, Texture::From(state_.textures[s])->GlName());
        gl_->BindSampler(s, sampler);
    }
}

void Device::UploadUniforms(FfpProgram& p, const DrawCall& call) {
    if (p.lastDevice != serial_) {
        p.lastDevice = serial_;
        p.lastTransforms = p.lastMaterial = p.lastLights = p.lastMisc = ~0ull;
    }
    const auto& rs = state_.renderStates;
    if (p.lastTransforms != transformGen_) {
        p.lastTransforms = transformGen_;
        // Row-major Direct3D matrices read as column-major GLSL ones are their
        // transposes, which turns v × M into M * v.
        const D3DMATRIX worldView = MultiplyMatrices(call.world, state_.transforms[1]);
        glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView.m[0][0]);
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, &state_.transforms[2].m[0][0]);
        if (p.normalMatrix >= 0) {
            // Normals go by the inverse transpose of the world-view matrix.
            float inverse[9];
            Inverse3(worldView, inverse);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_TRUE, inverse);
        }
    }
    if (p.lastMaterial != materialGen_) {
        p.lastMaterial = materialGen_;
        const D3DMATERIAL9& m = call.material;
        glUniform4fv(p.matDiffuse, 1, &m.Diffuse.r);
        glUniform4fv(p.matAmbient, 1, &m.Ambient.r);
        glUniform4fv(p.matSpecular, 1, &m.Specular.r);
        glUniform4fv(p.matEmissive, 1, &m.Emissive.r);
        glUniform1f(p.matPower, m.Power);
    }
    if (p.lastLights != lightGen_ && call.key.lighting) {
        p.lastLights = lightGen_;
        float ambient[4];
        ColorToFloats(rs[D3DRS_AMBIENT], ambient);
        glUniform4fv(p.ambient, 1, ambient);
        float diffuse[kMaxLights][4] = {}, specular[kMaxLights][4] = {}, amb[kMaxLights][4] = {};
        float position[kMaxLights][4] = {}, attenuation[kMaxLights][4] = {}, spot[kMaxLights][4] = {};
        float direction[kMaxLights][3] = {};
        int n = 0;
        const D3DMATRIX& view = state_.transforms[1];
        for (const auto& [index, slot] : state_.lights) {
            (void)index;
            if (!slot.enabled || n == kMaxLights) continue;
            const D3DLIGHT9& l = slot.light;
            std::memcpy(diffuse[n], &l.Diffuse, 16);
            std::memcpy(specular[n], &l.Specular, 16);
            std::memcpy(amb[n], &l.Ambient, 16);
            // Light positions and directions are in world space: only the view applies.
            TransformPoint(l.Position, view, position[n]);
            position[n][3] = l.Range;
            TransformDirection(l.Direction, view, direction[n]);
            attenuation[n][0] = l.Attenuation0, attenuation[n][1] = l.Attenuation1;
            attenuation[n][2] = l.Attenuation2, attenuation[n][3] = l.Falloff;
            spot[n][0] = std::cos(l.Theta / 2.0f), spot[n][1] = std::cos(l.Phi / 2.0f);
            ++n;
        }
        glUniform4fv(p.lightDiffuse, kMaxLights, &diffuse[0][0]);
        glUniform4fv(p.lightSpecular, kMaxLights, &specular[0][0]);
        glUniform4fv(p.lightAmbient, kMaxLights, &amb[0][0]);
        glUniform4fv(p.lightPosition, kMaxLights, &position[0][0]);
        glUniform3fv(p.lightDirection, kMaxLights, &direction[0][0]);
        glUniform4fv(p.lightAttenuation, kMaxLights, &attenuation[0][0]);
        glUniform4fv(p.lightSpot, kMaxLights, &spot[0][0]);
    }
    if (p.lastMisc != miscGen_) {
        p.lastMisc = miscGen_;
        const D3DVIEWPORT9& vp = state_.viewport;
        glUniform4f(p.viewport, float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height));
        const float maxSize = std::min(AsFloat(rs[D3DRS_POINTSIZE_MAX]), gl_->maxPointSize);
        glUniform4f(p.pointSize, AsFloat(rs[D3DRS_POINTSIZE]), AsFloat(rs[D3DRS_POINTSIZE_MIN]), maxSize,
                    0.0f);
        glUniform3f(p.pointScale, AsFloat(rs[D3DRS_POINTSCALE_A]), AsFloat(rs[D3DRS_POINTSCALE_B]),
                    AsFloat(rs[D3DRS_POINTSCALE_C]));
        float factor[4];
        ColorToFloats(rs[D3DRS_TEXTUREFACTOR], factor);
        glUniform4fv(p.textureFactor, 1, factor);
        float constants[kShaderStages][4];
        for (int s = 0; s < kShaderStages; ++s)
            ColorToFloats(state_.stageStates[s][D3DTSS_CONSTANT], constants[s]);
        glUniform4fv(p.stageConstant, kShaderStages, &constants[0][0]);
        glUniform1f(p.alphaRef, float(rs[D3DRS_ALPHAREF] & 0xFF));
    }
}

void Device::BindLayout(GLuint buffer, const FvfLayout& l, DWORD fvf, UINT stride, UINT offset) {
    GlBindings& g = gl_->gl;
    gl_->BindArrayBuffer(buffer);
    if (g.layoutValid && g.layoutBuffer == buffer && g.layoutFvf == fvf && g.layoutStride == stride &&
        g.layoutOffset == offset)
        return;
    auto attribute = [&](GLuint index, int at, GLint size, GLenum type, GLboolean normalized) {
        if (at < 0) {
            glDisableVertexAttribArray(index);
            return;
        }
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalized, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + at)));
    };
    attribute(0, 0, l.positionSize, GL_FLOAT, GL_FALSE);
    attribute(1, l.normal, 3, GL_FLOAT, GL_FALSE);
    attribute(2, l.pointSize, 1, GL_FLOAT, GL_FALSE);
    // D3DCOLOR is read as its bytes B, G, R, A; the shaders swizzle.
    attribute(3, l.diffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(4, l.specular, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    for (int i = 0; i < 8; ++i)
        attribute(5 + i, i < l.texCount ? l.tex[i] : -1, l.texSize[i], GL_FLOAT, GL_FALSE);
    g.layoutValid = true;
    g.layoutBuffer = buffer, g.layoutFvf = fvf, g.layoutStride = stride, g.layoutOffset = offset;
}

void Device::Submit(const DrawCall& call, const FvfLayout& layout) {
    ApplyFixedState();
    FfpProgram* program = gl_->programs.Get(call.key);
    if (!program) return;
    gl_->BindProgram(program->program);
    UploadUniforms(*program, call);
    ApplySamplers(call.key);
    BindLayout(call.vertexBuffer, layout, call.fvf, call.stride, call.streamOffset);
    const GLenum mode = GlMode(call.type);
    ++stats_.glDraws;
    if (call.indexed) {
        gl_->BindElementBuffer(call.indexBuffer);
        glDrawElementsBaseVertex(mode, call.vertices, call.indexType,
                                 reinterpret_cast<const void*>(uintptr_t(call.first) * call.indexSize),
                                 call.baseVertex);
    } else {
        glDrawArrays(mode, call.first, call.vertices);
    }
}

} // namespace d3d9

namespace d3d9 {

// Every state a merged draw does not carry itself is the same for the whole
// batch: the setters send the batch before they change one.
bool Device::Mergeable(const DrawCall& call) const {
    const DrawCall& b = batch_.front();
    return batch_.size() < size_t(kMaxMergedDraws) && call.key == b.key && call.type == b.type &&
           call.vertexBuffer == b.vertexBuffer && call.streamOffset == b.streamOffset &&
           call.stride == b.stride && call.fvf == b.fvf && call.indexed == b.indexed &&
           call.indexBuffer == b.indexBuffer && call.indexType == b.indexType;
}

void Device::AddToBatch(const DrawCall& call, const FvfLayout& layout) {
    if (!batch_.empty() && !Mergeable(call)) FlushDraws();
    if (batch_.empty()) {
        if (gl_->flushOwner != this) gl_->FlushDraws(); // another device's draws go first
        gl_->flushDraws = &Device::FlushDrawsOf;
        gl_->flushOwner = this;
        batchLayout_ = layout;
    }
    batch_.push_back(call);
}

void Device::FlushDraws() {
    if (batch_.empty()) return;
    if (gl_->flushOwner == this) gl_->flushDraws = nullptr, gl_->flushOwner = nullptr;
    if (batch_.size() == 1) {
        Submit(batch_.front(), batchLayout_);
        // Its world and material went up as uniforms after later Set calls
        // counted theirs: the next draw uploads its own again.
        ++transformGen_, ++materialGen_;
    } else {
        SubmitBatch();
    }
    batch_.clear();
}

// One multi-draw; each draw is an instance of its own and finds its
// world-view and normal matrices and its material among the attributes that
// step once an instance, computed exactly as for a draw of its own.
void Device::SubmitBatch() {
    const DrawCall& first = batch_.front();
    FfpKey key = first.key;
    key.drawData = 1;
    FfpProgram* program = gl_->programs.Get(key);
    int locations[kDrawDataLocations];
    if (!program || !program->program || !DrawDataLocations(key, locations)) {
        for (const DrawCall& call : batch_) {
            Submit(call, batchLayout_);
            ++transformGen_, ++materialGen_;
        }
        return;
    }
    const size_t n = batch_.size();
    bool same = true; // every draw draws the same vertices: one instanced draw
    for (const DrawCall& call : batch_)
        same = same && call.first == first.first && call.vertices == first.vertices &&
               call.baseVertex == first.baseVertex;
    drawData_.resize(n * kDrawDataFloats);
    batchCommands_.clear();
    for (size_t i = 0; i < n; ++i) {
        const DrawCall& call = batch_[i];
        float* d = &drawData_[i * kDrawDataFloats];
        const D3DMATRIX worldView = MultiplyMatrices(call.world, state_.transforms[1]);
        std::memcpy(d, &worldView.m[0][0], 16 * sizeof(float));
        float inverse[9];
        Inverse3(worldView, inverse);
        // The normal matrix by columns, each padded to four floats; the single
        // draw sends the same matrix transposed on upload.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                d[16 + 4 * c + r] = inverse[r * 3 + c];
        std::memcpy(d + 28, &call.material.Diffuse, 4 * sizeof(float));
        std::memcpy(d + 32, &call.material.Ambient, 4 * sizeof(float));
        std::memcpy(d + 36, &call.material.Specular, 4 * sizeof(float));
        std::memcpy(d + 40, &call.material.Emissive, 4 * sizeof(float));
        d[44] = call.material.Power;
        if (same) continue;
        // An indirect command: count, instances, first index, base vertex and
        // base instance (no base vertex for a draw without indices).
        batchCommands_.push_back(call.vertices);
        batchCommands_.push_back(1);
        batchCommands_.push_back(call.first);
        if (call.indexed) batchCommands_.push_back(GLuint(call.baseVertex));
        batchCommands_.push_back(GLuint(i));
    }
    ApplyFixedState();
    gl_->BindProgram(program->program);
    UploadUniforms(*program, first);
    ApplySamplers(first.key);
    BindLayout(first.vertexBuffer, batchLayout_, first.fvf, first.stride, first.streamOffset);
    // Fresh stores each time: the previous draw may still read its own.
    gl_->BindArrayBuffer(gl_->drawDataBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(drawData_.size() * sizeof(float)), drawData_.data(),
                 GL_STREAM_DRAW);
    // Offsets in floats of the values at each location, and their sizes.
    static const int kAt[kDrawDataLocations] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44};
    static const GLint kSize[kDrawDataLocations] = {4, 4, 4, 4, 3, 3, 3, 4, 4, 4, 4, 1};
    for (int i = 0; i < kDrawDataLocations; ++i) {
        const GLuint location = GLuint(locations[i]);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, kSize[i], GL_FLOAT, GL_FALSE, kDrawDataFloats * sizeof(float),
                              reinterpret_cast<const void*>(uintptr_t(kAt[i]) * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
    if (!same) {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, gl_->drawCommandBuffer);
        glBufferData(GL_DRAW_INDIRECT_BUFFER, GLsizeiptr(batchCommands_.size() * sizeof(GLuint)),
                     batchCommands_.data(), GL_STREAM_DRAW);
    }
    ++stats_.glDraws;
    const GLenum mode = GlMode(first.type);
    if (first.indexed) {
        gl_->BindElementBuffer(first.indexBuffer);
        if (same)
            glDrawElementsInstancedBaseVertex(
                mode, GLsizei(first.vertices), first.indexType,
                reinterpret_cast<const void*>(uintptr_t(first.first) * first.indexSize), GLsizei(n),
                first.baseVertex);
        else
            glMultiDrawElementsIndirect(mode, first.indexType, nullptr, GLsizei(n), 0);
    } else if (same) {
        glDrawArraysInstanced(mode, GLint(first.first), GLsizei(first.vertices), GLsizei(n));
    } else {
        glMultiDrawArraysIndirect(mode, nullptr, GLsizei(n), 0);
    }
    // Back as the layout left them: every location the format does not use is
    // off and steps once a vertex.
    for (int location : locations) {
        glVertexAttribDivisor(GLuint(location), 0);
        glDisableVertexAttribArray(GLuint(location));
    }
}

} // namespace d3d9
