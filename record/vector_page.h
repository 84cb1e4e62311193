// The page of a vector frame: frame K's feedback replayed into gl2ps, which writes it as SVG,
// PDF or EPS. Sorted by gl2ps's BSP tree where the frame was drawn with the depth test on, so
// that what the window shows in front is in front on the page; in the order drawn otherwise, so
// that later shapes cover earlier ones. The bytes are the same for the same frame on every run:
// the creation date gl2ps writes is taken out.
#pragma once

#include "vector_scan.h"
#include "vector_text.h"

#include <GL/gl.h>

#include <string>
#include <vector>

struct FramePage {
    const GLfloat* feedback = nullptr;  // frame K's, with its marks (vector_feedback.h)
    GLint count = 0;
    const std::vector<FrameText>* texts = nullptr;
    const FrameScan* scan = nullptr;
    GLint format = 0;           // GL2PS_SVG, GL2PS_PDF or GL2PS_EPS
    int width = 0, height = 0;  // the window's: the page
};

struct PageOutcome {
    GLint status = 0;   // gl2ps's: GL2PS_SUCCESS, GL2PS_OVERFLOW, or another failure
    std::string bytes;  // the file, when it succeeded
};

// Writes the page; the GL state it changes to replay the frame is put back.
PageOutcome writePage(const FramePage& page);
