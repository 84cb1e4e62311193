// The view read from the emulation; see web/view.h.
#include "view.h"

namespace {

// The inverse transpose of the model-view's upper 3x3, column-major: the cofactors over the
// determinant.
void normalMatrix(const GLfloat m[16], GLfloat n[9])
{
    // Reads the model-view's upper 3x3 as a(row, column) from GL's column-major storage, where
    // column c starts at m[c * 4].
    auto a = [m](int row, int column) { return m[column * 4 + row]; };
    GLfloat c[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // The cyclic indices give each cofactor its sign with no (-1)^(row+column) term: row
            // 1, column 0 takes rows 2, 0 and columns 1, 2, so a21*a02 - a22*a01.
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            c[row][column] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const GLfloat det = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
    // A singular matrix gives an all-zero normal matrix, and so zero normals, instead of a
    // division by zero.
    const GLfloat scale = det != 0 ? 1 / det : 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) n[column * 3 + row] = c[row][column] * scale;
}

}  // namespace

const WebView& webView()
{
    WebState& s = webState;
    // Read once, then served from webState until viewKnown is cleared.
    if (!s.viewKnown) {
        glGetFloatv(GL_MODELVIEW_MATRIX, s.view.modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, s.view.projection);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i) s.view.viewport[i] = static_cast<GLfloat>(viewport[i]);
        normalMatrix(s.view.modelView, s.view.normals);
        s.viewKnown = true;
    }
    return s.view;
}
