#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/EffectBursts.h"
#include "app/window/Gl.h"
#include "app/window/Mat4.h"
#include "app/window/ShapeBatch.h"
#include "app/window/ViewStyle.h"
#include "engine/Geometry.h"

namespace engine {
class Engine;
class Renderer;
class Transform;
}  // namespace engine

// The 3D part of the window: every enabled renderer as a lit shape filling its local bounds (a box,
// cylinder, cone, ring or dome by the style's mesh looks, placed by its transform) seen from the
// main camera, over a soft gradient sky or, under a world, the sea; soft shadows under people and
// the bursts of the particle effects that play. Read-only: it never changes the scene; the style's
// spins and bobs are motion of the view alone.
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
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indices = 0;
    };
    void Collect(engine::Engine& engine);
    void AddRenderer(const engine::Renderer& renderer, float time);
    // How a walker goes: its pace (0 standing … 1 full speed), its step's phase and its way.
    struct Walk {
        float pace = 0;
        float phase = 0;
        engine::Vec3 direction;
    };
    Walk WalkOf(const engine::Renderer& renderer, engine::Vec3 position, float time);
    void AddFillBar(const engine::Renderer& renderer, const Mat4& pose, engine::Vec3 centre, engine::Vec3 size);
    void AddSignIcons(const engine::Renderer& renderer, const Mat4& pose, engine::Vec3 centre, engine::Vec3 size);
    void BuildMesh(Mesh& mesh, const std::vector<float>& vertices, const std::vector<GLushort>& indices);
    bool CameraMatrix(int width, int height, Mat4& viewProjection, engine::Color& background) const;
    void DrawSea(const Mat4& viewProjection, const engine::Transform& camera, engine::Color sky);
    void DrawInstances(const std::vector<ShapeInstance>& instances, int shape);

    ViewStyle _style = ViewStyle::Default();
    bool _water = false;
    ShapeBatch _batch;
    EffectBursts _bursts;
    // This frame's: the boxes' world bounds (what shadows fall on) and the shadows to place.
    struct Shadow {
        engine::Vec3 at;  // under the foot
        float across;
    };
    std::vector<engine::Bounds> _ground;
    // Walkers by renderer, seen lately: where they were and how fast they went.
    struct Motion {
        engine::Vec3 last;
        engine::Vec3 direction;
        float speed = 0;
        float phase = 0;
        float time = -1;
        float seen = 0;
    };
    static constexpr float WalkStride = 0.45f;    // units a step
    static constexpr float WalkFullSpeed = 4.5f;  // units a second
    std::unordered_map<uint64_t, Motion> _motion;
    std::vector<Shadow> _shadows;
    Mesh _meshes[ViewStyle::ShapeCount];
    // The lit shapes' shader, built per variant.
    struct ShapeProgram {
        GLuint id = 0;
        GLint viewProjection = -1, eye = -1, light = -1, hazeColor = -1, hazeAmount = -1, hazeRange = -1;
    };
    enum { LitProgram, RimProgram, SoftProgram, ProgramCount };
    ShapeProgram _shapePrograms[ProgramCount];
    GLuint _skyProgram = 0, _seaProgram = 0;
    GLuint _instanceVbo = 0, _emptyVao = 0;
    GLint _skyTopLocation = -1, _skyBottomLocation = -1;
    GLint _seaViewProjLocation = -1, _seaCentreLocation = -1, _seaColorLocation = -1, _seaEyeLocation = -1,
          _seaHazeLocation = -1, _seaHazeRangeLocation = -1;
};
