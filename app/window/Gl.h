#pragma once
// OpenGL 3.3 core entry points, called directly: the system's libGL exports them all.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
