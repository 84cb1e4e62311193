# The installed headers, by their place in the source tree (and under include/orvandel/):
# the package installs them, the tests check that each compiles on its own and that an install
# holds them. The .inl files hold vecmath.h's inline definitions and are included by it alone.
set(orvandel_headers core/core.h core/opengl.h core/glut.h math/vecmath.h math/vector.inl
  math/matrix.inl draw/draw.h mesh/mesh.h model/model.h scene/scene.h)
