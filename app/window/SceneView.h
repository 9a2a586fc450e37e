#pragma once
#include <string>
#include <vector>

#include "app/window/Gl.h"
#include "app/window/Mat4.h"
#include "app/window/ViewStyle.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

// The 3D part of the window: every enabled renderer as a lit box (its local bounds placed by its
// transform) seen from the main camera, over a soft gradient sky. Read-only: it never changes the scene.
class SceneView {
public:
    SceneView() = default;
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // Needs the window's GL context current; false with why when the shaders do not build.
    bool Init(std::string& error);
    void Draw(engine::Engine& engine, int width, int height);
    ViewStyle& Style() { return _style; }

private:
    struct Instance {
        Mat4 model;
        engine::Color color;
    };
    void Collect(engine::Engine& engine);
    bool CameraMatrix(int width, int height, Mat4& viewProjection, engine::Color& background) const;

    ViewStyle _style;
    std::vector<Instance> _opaque, _transparent;
    GLuint _boxProgram = 0, _skyProgram = 0;
    GLuint _boxVao = 0, _boxVbo = 0, _instanceVbo = 0, _skyVao = 0;
    GLint _viewProjLocation = -1, _lightLocation = -1, _skyTopLocation = -1, _skyBottomLocation = -1;
};
