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

// The 3D part of the window: every enabled renderer as a lit shape filling its local bounds (a box,
// cylinder or cone by the style's mesh looks, placed by its transform) seen from the main camera,
// over a soft gradient sky and, under a world, the sea. Read-only: it never changes the scene; the
// style's spins and bobs are motion of the view alone.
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
    // Whether the sea is drawn under the scene.
    void SetWater(bool water) { _water = water; }

private:
    struct Instance {
        Mat4 model;
        engine::Color color;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei vertices = 0;
    };
    static constexpr int ShapeCount = 3;
    void Collect(engine::Engine& engine);
    void BuildMesh(Mesh& mesh, const std::vector<float>& vertices);
    bool CameraMatrix(int width, int height, Mat4& viewProjection, engine::Color& background) const;

    ViewStyle _style = ViewStyle::Default();
    bool _water = false;
    // By shape.
    std::vector<Instance> _opaque[ShapeCount], _transparent[ShapeCount];
    Mesh _meshes[ShapeCount];
    GLuint _boxProgram = 0, _skyProgram = 0;
    GLuint _instanceVbo = 0, _skyVao = 0;
    GLint _viewProjLocation = -1, _lightLocation = -1, _rimLocation = -1, _skyTopLocation = -1, _skyBottomLocation = -1;
};
