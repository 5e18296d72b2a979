/*
 * Holds up to eight texture stages and applies them all in one SetGLState call. Stages are created
 * on demand by SetStage and dropped by ClearStage, while the filter and wrap codes stay
 * untranslated until the state is applied. Textures are only pointed to, so each must outlive its
 * use here.
 */
#include "NPPropertyT.h"

#include <GLES2/gl2.h>

#include "NPTexture.h"

NP_IMPLEMENT_RTTI(NPPropertyT, NPProperty)

NPPropertyT::NPPropertyT() = default;

NPPropertyT::~NPPropertyT() = default;

// In the mipmap codes the first word is the filter inside a level and the last the choice between
// levels: code 3 takes the nearest texel in each of two levels and blends the two.
uint32_t NPPropertyT::ToGLMinFilter(uint32_t code) {
    switch (code) {
        case FilterNearest:
            return GL_NEAREST;
        case FilterLinear:
            return GL_LINEAR;
        case FilterNearestMipmapNearest:
            return GL_NEAREST_MIPMAP_NEAREST;
        case FilterNearestMipmapLinear:
            return GL_NEAREST_MIPMAP_LINEAR;
        case FilterLinearMipmapNearest:
            return GL_LINEAR_MIPMAP_NEAREST;
        case FilterLinearMipmapLinear:
            return GL_LINEAR_MIPMAP_LINEAR;
        default:
            return 0;
    }
}

uint32_t NPPropertyT::ToGLMagFilter(uint32_t code) {
    switch (code) {
        case FilterNearest:
        case FilterNearestMipmapNearest:
        case FilterNearestMipmapLinear:
            return GL_NEAREST;
        case FilterLinear:
        case FilterLinearMipmapNearest:
        case FilterLinearMipmapLinear:
            return GL_LINEAR;
        default:
            return 0;
    }
}

uint32_t NPPropertyT::ToGLWrap(uint32_t code) {
    switch (code) {
        case WrapClamp:
            return GL_CLAMP_TO_EDGE;
        case WrapRepeat:
            return GL_REPEAT;
        default:
            return 0;
    }
}

void NPPropertyT::SetGLState() {
    for (uint32_t unit = 0; unit < kStageCount; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        const Stage* stage = mStages[unit].get();
        if (stage == nullptr || stage->texture == nullptr) {
            // Unbinding keeps a texture from an earlier draw from staying on a unit this property
            // does not use.
            glBindTexture(GL_TEXTURE_2D, 0);
            continue;
        }
        stage->texture->DoBind();
        const GLint filterMin = static_cast<GLint>(ToGLMinFilter(stage->filter));
        const GLint filterMag = static_cast<GLint>(ToGLMagFilter(stage->filter));
        const GLint wrap = static_cast<GLint>(ToGLWrap(stage->wrap));
        // In ES 2 filter and wrap belong to the texture object, not the unit, so they are set
        // after the bind. A texture placed on units 0 and 3 is sampled on both with the codes of
        // unit 3.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMin);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    // Later binds outside a draw (uploads) expect the first unit.
    glActiveTexture(GL_TEXTURE0);
}

void NPPropertyT::SetStage(uint32_t unit, NPTexture* texture, uint32_t filter, uint32_t wrap) {
    if (unit >= kStageCount) {
        return;
    }
    // An existing stage is overwritten in place, so a pointer from GetStage stays valid until
    // ClearStage or destruction.
    if (!mStages[unit]) {
        mStages[unit].reset(new Stage());
    }
    mStages[unit]->texture = texture;
    mStages[unit]->filter = filter;
    mStages[unit]->wrap = wrap;
}

void NPPropertyT::ClearStage(uint32_t unit) {
    if (unit < kStageCount) {
        mStages[unit].reset();
    }
}
