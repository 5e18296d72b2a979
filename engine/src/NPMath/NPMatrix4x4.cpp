/*
 * Builds 4x4 transforms and applies them to matrices, points and rectangles. The projection, view
 * and rotation builders overwrite all sixteen elements, so a matrix can be reused without clearing
 * it, but an earlier translation is lost; transforms are combined through the products instead.
 * Determinant and inverse share one set of 2x2 minors and so agree on when a matrix is singular.
 */
#include "NPMatrix4x4.h"

#include <algorithm>
#include <cmath>

#include "NPMathWrap.h"
#include "NPQuaternion.h"
#include "NPTransform.h"

NPMatrix4x4 NPMatrix4x4::operator*(const NPMatrix4x4& other) const {
    // Summing into a separate matrix keeps both operands intact, so a matrix can be multiplied by
    // itself or assigned its own product.
    NPMatrix4x4 result = Zero;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * other.m[column * 4 + k];
            }
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

NPMatrix4x4 NPMatrix4x4::operator*(const NPTransform& transform) const {
    return *this * transform.GetMatrix();
}

NPRect NPMatrix4x4::operator*(const NPRect& rect) const {
    const float xs[4] = {float(rect.left), float(rect.right), float(rect.left), float(rect.right)};
    const float ys[4] = {float(rect.top), float(rect.top), float(rect.bottom), float(rect.bottom)};
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // Corners are taken at z = 0 and w = 1, and the fourth row is ignored, so a perspective
        // matrix gets no divide here.
        const float x = m[0] * xs[i] + m[4] * ys[i] + m[12];
        const float y = m[1] * xs[i] + m[5] * ys[i] + m[13];
        // The first corner seeds the bounds. Starting from the zeros above would stretch every box
        // to include the origin.
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return NPRect(NPMathWrap::TruncToInt32(minX), NPMathWrap::TruncToInt32(minY),
                  NPMathWrap::TruncToInt32(maxX), NPMathWrap::TruncToInt32(maxY));
}

NPVector3 NPMatrix4x4::operator*(const NPVector3& p) const {
    return NPVector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                     m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                     m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

bool NPMatrix4x4::operator==(const NPMatrix4x4& o) const {
    // Exact comparison, element by element, so matrices that differ only by rounding are unequal.
    return std::equal(m, m + 16, o.m);
}

// Width and height must be non-zero and zNear must differ from zFar. Depth runs from -1 at z =
// -zNear to 1 at z = -zFar, unlike the 0..1 of Persp2D.
void NPMatrix4x4::Ortho2D(float width, float height, float zNear, float zFar) {
    *this = Zero;
    m[0] = 2.0f / width;
    m[5] = -2.0f / height;
    m[10] = 2.0f / (zNear - zFar);
    m[12] = -1.0f;
    m[13] = 1.0f;
    m[14] = (zNear + zFar) / (zNear - zFar);
    m[15] = 1.0f;
}

void NPMatrix4x4::Persp2D(float width, float height, float zNear, float zFar, float centreX, float centreY) {
    *this = Zero;
    m[0] = 2.0f * zNear / width;
    m[5] = -2.0f * zNear / height;
    // After the divide by w = -z, this term becomes the constant 2 * centreX / width - 1. With
    // width 800 and centreX 200 it is -0.5, which is pixel 200, so points at x = 0 stay there at
    // any depth.
    m[8] = 1.0f - 2.0f * centreX / width;
    m[9] = 2.0f * centreY / height - 1.0f;
    m[10] = zFar / (zNear - zFar);
    // Makes w equal to -z, so visible points have negative z. At z = -zNear depth is 0; at z =
    // -zFar both z and w come out as zFar, giving 1.
    m[11] = -1.0f;
    m[14] = zNear * zFar / (zNear - zFar);
}

void NPMatrix4x4::LookAt(const NPVector3& eye, const NPVector3& target, const NPVector3& up) {
    // The z axis points from the target back to the eye, so the view looks along negative z. The
    // eye must differ from the target, and up must not be parallel to that line, or the cross
    // product below is zero.
    const NPVector3 z = (eye - target).GetNormalized();
    const NPVector3 x = up.Cross(z).GetNormalized();
    // Already unit length, since z and x are perpendicular unit vectors.
    const NPVector3 y = z.Cross(x);
    m[0] = x.x;
    m[4] = x.y;
    m[8] = x.z;
    m[1] = y.x;
    m[5] = y.y;
    m[9] = y.z;
    m[2] = z.x;
    m[6] = z.y;
    m[10] = z.z;
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    // Minus the eye's coordinates along the three axes, which moves the eye to the origin.
    m[12] = -x.Dot(eye);
    m[13] = -y.Dot(eye);
    m[14] = -z.Dot(eye);
    m[15] = 1.0f;
}

void NPMatrix4x4::SetRotationQuat(const NPQuaternion& q) {
    q.ToRotationMatrix(*this);
}

namespace {

// The 2x2 minors of columns 0-1 (s) and of columns 2-3 (c) that both the determinant and the
// inverse expand along.
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    // Each s minor uses two rows and is paired with the c minor of the other two, so the indices
    // add up to 5. The sign is negative where the row numbers of the s minor add up to an odd
    // number, as for rows 0 and 2 in s1.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors ComputeMinors(const float* a) {
    Minors n;
    n.s0 = a[0] * a[5] - a[4] * a[1];
    n.s1 = a[0] * a[6] - a[4] * a[2];
    n.s2 = a[0] * a[7] - a[4] * a[3];
    n.s3 = a[1] * a[6] - a[5] * a[2];
    n.s4 = a[1] * a[7] - a[5] * a[3];
    n.s5 = a[2] * a[7] - a[6] * a[3];
    n.c5 = a[10] * a[15] - a[14] * a[11];
    n.c4 = a[9] * a[15] - a[13] * a[11];
    n.c3 = a[9] * a[14] - a[13] * a[10];
    n.c2 = a[8] * a[15] - a[12] * a[11];
    n.c1 = a[8] * a[14] - a[12] * a[10];
    n.c0 = a[8] * a[13] - a[12] * a[9];
    return n;
}

} // namespace

// Both functions below expand along the first two and last two columns: s* are the 2x2
// determinants of columns 0-1, c* those of columns 2-3. The formulas hold for either storage
// order, because the inverse of the transpose is the transpose of the inverse.
float NPMatrix4x4::GetDeterminant() const {
    return ComputeMinors(m).Determinant();
}

NPMatrix4x4 NPMatrix4x4::GetInvert() const {
    const float* a = m;
    const Minors n = ComputeMinors(a);
    const float s0 = n.s0, s1 = n.s1, s2 = n.s2, s3 = n.s3, s4 = n.s4, s5 = n.s5;
    const float c0 = n.c0, c1 = n.c1, c2 = n.c2, c3 = n.c3, c4 = n.c4, c5 = n.c5;
    const float det = n.Determinant();
    // Only an exact zero is caught; a nearly singular matrix still gets inverted, with very large
    // elements.
    if (det == 0.0f) {
        return Identity;
    }
    const float inv = 1.0f / det;
    NPMatrix4x4 b;
    // For a diagonal of 2, 4, 1, 1: s0 = 8, c5 = 1 and det = 8, so this element is 4 * 1 / 8 =
    // 0.5.
    b.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    b.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    b.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    b.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    b.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    b.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    b.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    b.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    b.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    b.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    b.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    b.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    b.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    b.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    b.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    b.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    return b;
}
