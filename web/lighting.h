// Fixed-function lighting for the browser, worked out on the CPU a vertex: the emulation drops a
// normal given once before the vertices and ignores GL_COLOR_MATERIAL, so the layer keeps
// GL_LIGHTING, the lights, GL_COLOR_MATERIAL and GL_NORMALIZE from it and hands it lit colours.
//
// Emulated: emission 0, the light model's ambient, and up to eight directional or positional
// lights with their ambient and diffuse colours, on GL's default material or, with
// GL_COLOR_MATERIAL, ambient and diffuse following the current colour. Not emulated: specular
// light, glMaterial, glColorMaterial, spot lights, attenuation and two-sided lighting.
#pragma once

#include <GL/gl.h>

// Enables a capability: lighting's in the layer's state, the rest in the emulation. The run is
// drawn first, as for every other change of state (web/flushed_calls.h).
void webEnable(GLenum cap);
void webDisable(GLenum cap);
GLboolean webIsEnabled(GLenum cap);
// Sets a light's ambient or diffuse colour, or its position (carried to the eye by the
// model-view as it stands now); a light's other settings have no effect.
void webLightfv(GLenum light, GLenum pname, const GLfloat* params);
// Sets the light model's ambient colour.
void webLightModelfv(GLenum pname, const GLfloat* params);

// The colour of a vertex at `position` (object coordinates) with `normal` and the current
// `colour`, lit as fixed-function GL lights it, clamped to 0..1.
void webLitColour(const GLfloat position[4], const GLfloat normal[3], const GLfloat colour[4],
                  const GLfloat modelView[16], const GLfloat normals[9], GLfloat out[4]);
