// The web layer: what the browser build needs beyond Emscripten's emulation of OpenGL 1.x, GLU
// and GLUT. web/Web.cmake includes this header ahead of every source of the web build (the
// library's, the viewer's and a drawing's), so that the names below take the place of the GL,
// GLU and GLUT calls they name; the rest of the tree does not know it is there.
//
// The emulation draws everything; the layer takes the calls it gets wrong or draws slowly and
// hands it what it does well:
//   immediate.h    glBegin/glEnd, collected and drawn in batches, textured or not; wide lines
//                  and large points
//   lighting.h     fixed-function lighting on the CPU
//   glu_matrices.h gluPerspective and gluLookAt in double
//   glut_text.h    bitmap text and the raster position
//   glut_window.h  the window title, the keyboard and motion callbacks, the swap
// Every other call goes to the emulation after the batch is drawn (flushed_calls.h), and so do
// lighting's switches, to lighting.h's. What is not emulated is listed in each part's header.
// The parts keep their state in one record (layer_state.h, with its reset) and read the
// matrices through view.h; neither is included here.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include "glu_matrices.h"
#include "glut_text.h"
#include "glut_window.h"
#include "immediate.h"
#include "lighting.h"

#define glBegin webBegin
#define glEnd webEnd
#define glVertex2f webVertex2f
#define glVertex2fv webVertex2fv
#define glVertex2i webVertex2i
#define glVertex2d webVertex2d
#define glVertex3f webVertex3f
#define glVertex3fv webVertex3fv
#define glVertex3i webVertex3i
#define glVertex3d webVertex3d
#define glVertex4f webVertex4f
#define glVertex4fv webVertex4fv
#define glColor3f webColor3f
#define glColor3fv webColor3fv
#define glColor3d webColor3d
#define glColor3ub webColor3ub
#define glColor3ubv webColor3ubv
#define glColor3ui webColor3ui
#define glColor3uiv webColor3uiv
#define glColor3us webColor3us
#define glColor3usv webColor3usv
#define glColor4f webColor4f
#define glColor4fv webColor4fv
#define glColor4d webColor4d
#define glColor4ub webColor4ub
#define glColor4ubv webColor4ubv
#define glColor4ui webColor4ui
#define glColor4us webColor4us
#define glNormal3f webNormal3f
#define glNormal3fv webNormal3fv
#define glTexCoord2f webTexCoord2f
#define glTexCoord2fv webTexCoord2fv
#define glTexCoord2i webTexCoord2i
#define glTexCoord2d webTexCoord2d
#define glTexParameteri webTexParameteri
#define glLineWidth webLineWidth
#define glPointSize webPointSize

#define glLightfv webLightfv
#define glLightModelfv webLightModelfv

#define gluPerspective webPerspective
#define gluLookAt webLookAt

#define glRasterPos2f webRasterPos2f
#define glRasterPos2i webRasterPos2i
#define glRasterPos2d webRasterPos2d
#define glRasterPos3f webRasterPos3f
#define glRasterPos3i webRasterPos3i
#define glutBitmapCharacter webBitmapCharacter
#define glutBitmapWidth webBitmapWidth
#define glutBitmapLength webBitmapLength

#define glutCreateWindow webCreateWindow
#define glutKeyboardFunc webKeyboardFunc
#define glutMotionFunc webMotionFunc
#define glutSwapBuffers webSwapBuffers

#include "flushed_calls.h"
