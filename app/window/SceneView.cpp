#include "app/window/SceneView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

#include "app/window/EffectBursts.h"
#include "engine/Camera.h"
#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Transform.h"
#include "game/ui/ShopWorldUI.h"

namespace {

const char* ShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec2 uHazeRange;
uniform float uHazeAmount;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLocal;
out float vHaze;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Round shapes are stretched to their bounds: their normals need the inverse transpose of the
    // model, which for a turn times a stretch is the model with each column divided by its
    // squared length.
    mat3 m = mat3(aModel);
    vNormal = m * (aNormal / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12)));
    // A little darker towards the foot, so things stand on the ground (per vertex: faces are
    // single quads, so it grades evenly up each side).
    vColor = vec4(aColor.rgb * mix(0.82, 1.0, clamp((aPosition.y + 0.5) / 0.75, 0.0, 1.0)), aColor.a);
    vLocal = aPosition;
    vHaze = uHazeAmount * smoothstep(uHazeRange.x, uHazeRange.y, distance(world.xyz, uEye));
    gl_Position = uViewProjection * world;
}
)";

// A soft warm key light over a cool sky and warm ground fill, so every face of a shape reads
// apart; with RIM, a thin darker rim along a box's edges (a constant width on screen) so
// neighbouring boxes of one colour stay apart; far things fade into the haze. SOFT spots skip the
// light and fade out towards their rim. Built once per variant: software renderers pay for every
// branch a shader has.
const char* ShapeFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vLocal;
in float vHaze;
uniform vec3 uLight;
uniform vec3 uHazeColor;
out vec4 outColor;
void main() {
#if SOFT
    outColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.12, 0.5, length(vLocal.xz))));
#else
    vec3 n = normalize(vNormal);
    float key = max(dot(n, uLight), 0.0);
    vec3 ambient = mix(vec3(0.40, 0.38, 0.37), vec3(0.55, 0.58, 0.63), 0.5 + 0.5 * n.y);
    vec3 lit = vColor.rgb * (ambient + vec3(0.46, 0.44, 0.40) * key);
#if RIM
    // Pixels to the nearest edge along each axis; the face's own axis is always at its edge.
    vec3 toEdge = (0.5 - abs(vLocal)) / max(fwidth(vLocal), vec3(1e-6));
    vec3 a = abs(vLocal);
    float d = (a.x >= a.y && a.x >= a.z) ? min(toEdge.y, toEdge.z)
            : (a.y >= a.z) ? min(toEdge.x, toEdge.z) : min(toEdge.x, toEdge.y);
    lit *= mix(0.8, 1.0, smoothstep(0.5, 1.5, d));
#endif
    outColor = vec4(mix(min(lit, vec3(1.0)), uHazeColor, vHaze), vColor.a);
#endif
}
)";

// One triangle over the whole screen, shaded top to bottom.
const char* SkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* SkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 outColor;
void main() { outColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

// The sea: one wide square at the water level, with slow ripples of light and the haze of
// distance. Two triangles: a software renderer shades its pixels on every core, but works
// through vertices on one.
const char* SeaVertex = R"(#version 330 core
uniform mat4 uViewProjection;
uniform vec4 uCentre;  // xyz, and half the square's side
out vec3 vWorld;
void main() {
    const vec2 corners[6] = vec2[](vec2(-1, -1), vec2(1, 1), vec2(1, -1), vec2(-1, -1), vec2(-1, 1), vec2(1, 1));
    vec2 corner = corners[gl_VertexID] * uCentre.w;
    vWorld = uCentre.xyz + vec3(corner.x, 0, corner.y);
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// The distance is taken per pixel: across a square this wide it is far from linear.
const char* SeaFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uEye;
uniform vec4 uColor;  // rgb, and the time in seconds
uniform vec4 uHaze;
uniform vec2 uHazeRange;
out vec4 outColor;
void main() {
    float t = uColor.a;
    float ripple = sin(vWorld.x * 0.9 + t * 0.8) * sin(vWorld.z * 0.7 - t * 0.6);
    vec3 c = uColor.rgb * (1.0 + 0.04 * ripple);
    float haze = uHaze.a * smoothstep(uHazeRange.x, uHazeRange.y, distance(vWorld, uEye));
    outColor = vec4(mix(c, uHaze.rgb, haze), 1.0);
}
)";

struct MeshData {
    std::vector<float> vertices;
    std::vector<GLushort> indices;
};

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const std::string& fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Indexed vertices of position and normal, each kept once: a software renderer shades a shared
// vertex once. Front faces wind counter-clockwise seen from outside in the engine's left-handed
// world (x right, y up, z forward).
class MeshBuilder {
public:
    void Put(engine::Vec3 p, engine::Vec3 n) {
        const std::array<float, 6> v{p.x, p.y, p.z, n.x, n.y, n.z};
        auto [it, added] = _known.try_emplace(v, static_cast<GLushort>(out.vertices.size() / 6));
        if (added) out.vertices.insert(out.vertices.end(), v.begin(), v.end());
        out.indices.push_back(it->second);
    }
    // Round shapes list a face's corners with the angle growing from +x towards +z, which in a
    // left-handed world winds clockwise seen from outside: stored the other way round.
    void Triangle(engine::Vec3 a, engine::Vec3 na, engine::Vec3 b, engine::Vec3 nb, engine::Vec3 c, engine::Vec3 nc) {
        Put(a, na);
        Put(c, nc);
        Put(b, nb);
    }
    // A flat-shaded or smooth triangle wound to face along `n` (the engine's front-face order is
    // the one whose corners' cross product points against the outward normal).
    void Facet(engine::Vec3 a, engine::Vec3 na, engine::Vec3 b, engine::Vec3 nb, engine::Vec3 c, engine::Vec3 nc) {
        const engine::Vec3 n = na + nb + nc;
        if (engine::Vec3::Dot(engine::Vec3::Cross(b - a, c - a), n) < 0) {
            Put(a, na);
            Put(b, nb);
            Put(c, nc);
        } else {
            Put(a, na);
            Put(c, nc);
            Put(b, nb);
        }
    }
    MeshData out;

private:
    std::map<std::array<float, 6>, GLushort> _known;
};

engine::Vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

float Angle(int i, int segments) { return 2 * engine::Pi * static_cast<float>(i) / static_cast<float>(segments); }

// A unit cube centred on the origin.
MeshData CubeVertices() {
    struct Face {
        engine::Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    MeshBuilder m;
    for (const Face& f : faces) {
        engine::Vec3 c = f.n * 0.5f;
        engine::Vec3 corners[4] = {c - f.u * 0.5f - f.v * 0.5f, c + f.u * 0.5f - f.v * 0.5f,
                                   c + f.u * 0.5f + f.v * 0.5f, c - f.u * 0.5f + f.v * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) m.Put(corners[i], f.n);
    }
    return m.out;
}

// A round solid of unit height centred on the origin, radius 0.5 at the top and `bottom` at the
// foot (0: a cone pointing down), with its caps.
MeshData RoundVertices(float bottom) {
    constexpr int Segments = 20;
    const float top = 0.5f;
    const engine::Vec3 up{0, 1, 0}, down{0, -1, 0};
    MeshBuilder m;
    for (int i = 0; i < Segments; ++i) {
        float a0 = Angle(i, Segments), a1 = Angle(i + 1, Segments);
        // The side leans by the difference of the radii.
        float lean = top - bottom;
        engine::Vec3 n0 = Around(a0, 1, lean).Normalized(), n1 = Around(a1, 1, lean).Normalized();
        engine::Vec3 t0 = Around(a0, top, 0.5f), t1 = Around(a1, top, 0.5f);
        engine::Vec3 b0 = Around(a0, bottom, -0.5f), b1 = Around(a1, bottom, -0.5f);
        m.Triangle(b0, n0, t0, n0, t1, n1);
        m.Triangle(b0, n0, t1, n1, b1, n1);
        m.Triangle({0, 0.5f, 0}, up, t1, up, t0, up);
        if (bottom > 0) m.Triangle({0, -0.5f, 0}, down, b0, down, b1, down);
    }
    return m.out;
}

// A flat band in the unit box: from radius 0.3 to 0.5 at half its height.
MeshData RingVertices() {
    constexpr int Segments = 16;
    constexpr float Inner = 0.3f, Outer = 0.5f;
    const engine::Vec3 up{0, 1, 0};
    MeshBuilder m;
    for (int i = 0; i < Segments; ++i) {
        float a0 = Angle(i, Segments), a1 = Angle(i + 1, Segments);
        engine::Vec3 i0 = Around(a0, Inner, 0), i1 = Around(a1, Inner, 0);
        engine::Vec3 o0 = Around(a0, Outer, 0), o1 = Around(a1, Outer, 0);
        m.Triangle(i0, up, i1, up, o1, up);
        m.Triangle(i0, up, o1, up, o0, up);
    }
    return m.out;
}

// Half an ellipsoid filling the unit box: radius 0.5 at the foot, rising to the top's middle.
MeshData DomeVertices() {
    constexpr int Segments = 12, Bands = 3;
    MeshBuilder m;
    auto point = [](float angle, float rise) {
        // rise: 0 at the foot, pi/2 at the top.
        return Around(angle, 0.5f * std::cos(rise), -0.5f + std::sin(rise));
    };
    auto normal = [](float angle, float rise) {
        // The gradient of x²/0.25 + (y + 0.5)² + z²/0.25 = 1, before the box stretches it.
        engine::Vec3 p = Around(angle, 0.5f * std::cos(rise), std::sin(rise));
        return engine::Vec3{p.x * 4, p.y, p.z * 4}.Normalized();
    };
    for (int b = 0; b < Bands; ++b) {
        float r0 = engine::Pi / 2 * static_cast<float>(b) / Bands,
              r1 = engine::Pi / 2 * static_cast<float>(b + 1) / Bands;
        for (int i = 0; i < Segments; ++i) {
            float a0 = Angle(i, Segments), a1 = Angle(i + 1, Segments);
            // The top band closes in one point: one triangle per segment.
            if (b + 1 < Bands)
                m.Triangle(point(a0, r0), normal(a0, r0), point(a0, r1), normal(a0, r1), point(a1, r1), normal(a1, r1));
            m.Triangle(point(a0, r0), normal(a0, r0), point(a1, r1), normal(a1, r1), point(a1, r0), normal(a1, r0));
        }
    }
    return m.out;
}

// A round solid filling the unit box.
MeshData BallVertices() {
    constexpr int Segments = 14, Bands = 8;
    MeshBuilder m;
    auto point = [](int i, int b) {
        const float rise = engine::Pi * (static_cast<float>(b) / Bands - 0.5f);
        return Around(Angle(i, Segments), 0.5f * std::cos(rise), 0.5f * std::sin(rise));
    };
    for (int b = 0; b < Bands; ++b)
        for (int i = 0; i < Segments; ++i) {
            const engine::Vec3 p00 = point(i, b), p10 = point(i + 1, b), p01 = point(i, b + 1), p11 = point(i + 1, b + 1);
            // The poles close in one point: one triangle per segment there.
            if (b > 0) m.Facet(p00, p00.Normalized(), p10, p10.Normalized(), p11, p11.Normalized());
            if (b + 1 < Bands) m.Facet(p00, p00.Normalized(), p11, p11.Normalized(), p01, p01.Normalized());
        }
    return m.out;
}

// A ridge along x at the top's middle, sloping down to the foot's front and back edges, with its
// gable ends and its floor.
MeshData RoofVertices() {
    using V = engine::Vec3;
    MeshBuilder m;
    const V ridgeL{-0.5f, 0.5f, 0}, ridgeR{0.5f, 0.5f, 0};
    const V frontL{-0.5f, -0.5f, 0.5f}, frontR{0.5f, -0.5f, 0.5f}, backL{-0.5f, -0.5f, -0.5f}, backR{0.5f, -0.5f, -0.5f};
    const V front = V{0, 1, 2}.Normalized(), back = V{0, 1, -2}.Normalized();
    m.Facet(ridgeL, front, frontL, front, frontR, front);
    m.Facet(ridgeL, front, frontR, front, ridgeR, front);
    m.Facet(ridgeL, back, backR, back, backL, back);
    m.Facet(ridgeL, back, ridgeR, back, backR, back);
    const V left{-1, 0, 0}, right{1, 0, 0}, down{0, -1, 0};
    m.Facet(ridgeL, left, backL, left, frontL, left);
    m.Facet(ridgeR, right, frontR, right, backR, right);
    m.Facet(frontL, down, backL, down, backR, down);
    m.Facet(frontL, down, backR, down, frontR, down);
    return m.out;
}

engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, 1};
}

// How far a deforming mesh is pressed in: the mean of its weights, 0..1.
float PressOf(const engine::Renderer& r) {
    const auto* mesh = dynamic_cast<const engine::SkinnedMeshRenderer*>(&r);
    if (!mesh || mesh->BlendShapeCount() == 0) return 0;
    float sum = 0;
    for (int i = 0; i < mesh->BlendShapeCount(); ++i) sum += mesh->GetBlendShapeWeight(i);
    return std::clamp(sum / (100.0f * static_cast<float>(mesh->BlendShapeCount())), 0.0f, 1.0f);
}

constexpr float SeaHalfSide = 400;

void SortNearestFirst(std::vector<ShapeInstance>& list, engine::Vec3 eye) {
    auto distance = [eye](const ShapeInstance& i) {
        const engine::Vec3 d{i.model.At(0, 3) - eye.x, i.model.At(1, 3) - eye.y, i.model.At(2, 3) - eye.z};
        return d.SqrLength();
    };
    std::sort(list.begin(), list.end(),
              [&](const ShapeInstance& a, const ShapeInstance& b) { return distance(a) < distance(b); });
}

const engine::Color ShadowColor{0.05f, 0.12f, 0.18f, 0.38f};
// How far above a foot the ground its shadow falls on may be.
constexpr float MaxShadowRise = 0.6f;

}  // namespace

SceneView::~SceneView() {
    for (const ShapeProgram& program : _shapePrograms)
        if (program.id) glDeleteProgram(program.id);
    for (GLuint program : {_skyProgram, _seaProgram})
        if (program) glDeleteProgram(program);
    glDeleteBuffers(1, &_instanceVbo);
    glDeleteVertexArrays(1, &_emptyVao);
    auto release = [](Mesh& mesh) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        glDeleteVertexArrays(1, &mesh.vao);
    };
    for (Mesh& mesh : _meshes) release(mesh);
}

bool SceneView::Init(std::string& error) {
    const char* variants[] = {"#version 330 core\n#define RIM 0\n#define SOFT 0\n",
                              "#version 330 core\n#define RIM 1\n#define SOFT 0\n",
                              "#version 330 core\n#define RIM 0\n#define SOFT 1\n"};
    for (int v = 0; v < ProgramCount; ++v) {
        ShapeProgram& p = _shapePrograms[v];
        p.id = Link(ShapeVertex, std::string(variants[v]) + ShapeFragment, error);
        if (!p.id) return false;
        p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
        p.eye = glGetUniformLocation(p.id, "uEye");
        p.light = glGetUniformLocation(p.id, "uLight");
        p.hazeColor = glGetUniformLocation(p.id, "uHazeColor");
        p.hazeAmount = glGetUniformLocation(p.id, "uHazeAmount");
        p.hazeRange = glGetUniformLocation(p.id, "uHazeRange");
    }
    _skyProgram = Link(SkyVertex, SkyFragment, error);
    if (!_skyProgram) return false;
    _seaProgram = Link(SeaVertex, SeaFragment, error);
    if (!_seaProgram) return false;
    _skyTopLocation = glGetUniformLocation(_skyProgram, "uTop");
    _skyBottomLocation = glGetUniformLocation(_skyProgram, "uBottom");
    _seaViewProjLocation = glGetUniformLocation(_seaProgram, "uViewProjection");
    _seaCentreLocation = glGetUniformLocation(_seaProgram, "uCentre");
    _seaEyeLocation = glGetUniformLocation(_seaProgram, "uEye");
    _seaColorLocation = glGetUniformLocation(_seaProgram, "uColor");
    _seaHazeLocation = glGetUniformLocation(_seaProgram, "uHaze");
    _seaHazeRangeLocation = glGetUniformLocation(_seaProgram, "uHazeRange");

    glGenBuffers(1, &_instanceVbo);
    using S = ViewStyle::Shape;
    const std::pair<S, MeshData> shapes[] = {{S::Box, CubeVertices()},
                                             {S::Cylinder, RoundVertices(0.5f)},
                                             {S::Cone, RoundVertices(0)},
                                             {S::Ring, RingVertices()},
                                             {S::Dome, DomeVertices()},
                                             {S::Ball, BallVertices()},
                                             {S::Roof, RoofVertices()}};
    for (const auto& [shape, data] : shapes) BuildMesh(_meshes[static_cast<int>(shape)], data.vertices, data.indices);

    glGenVertexArrays(1, &_emptyVao);
    return true;
}

void SceneView::BuildMesh(Mesh& mesh, const std::vector<float>& vertices, const std::vector<GLushort>& indices) {
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    const GLsizei stride = sizeof(ShapeInstance);
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ShapeInstance, model) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeInstance, color)));
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
    mesh.indices = static_cast<GLsizei>(indices.size());
}

void SceneView::AddRenderer(const engine::Renderer& r, float time) {
    const engine::Transform& t = r.GetTransform();
    const ViewStyle::MeshLook look = _style.Look(r.meshId);
    engine::Vec3 position = t.Position();
    engine::Quat rotation = t.Rotation();
    if (look.spin != 0) rotation = engine::Quat::AngleAxis(look.spin * time, engine::Vec3::Up()) * rotation;
    if (look.bob != 0) position.y += look.bob * std::sin(time * 3);
    // Flat bounds still need some size: the normals divide by it.
    engine::Vec3 size = r.localBounds.Size();
    size = {std::max(size.x, 1e-3f), std::max(size.y, 1e-3f), std::max(size.z, 1e-3f)};
    engine::Vec3 centre = r.localBounds.center;
    const float foot = centre.y - size.y * 0.5f;
    float height = look.height;
    if (look.press > 0) height *= 1 - look.press * PressOf(r);
    if (height != 1) {
        size.y = std::max(size.y * height, 1e-3f);
        centre.y = foot + size.y * 0.5f;
    }
    if (look.inset > 0) {
        size.x = std::max(size.x - 2 * look.inset, 1e-3f);
        size.z = std::max(size.z - 2 * look.inset, 1e-3f);
    }
    centre.y += look.lift;
    const engine::Vec3 scale = t.LossyScale();
    if (look.walkBob > 0 || look.lean != 0) {
        const Walk walk = WalkOf(r, position, time);
        position.y += look.walkBob * size.y * std::fabs(scale.y) * std::fabs(std::sin(walk.phase)) * walk.pace;
        if (walk.pace > 0.01f) {
            const engine::Vec3 axis = engine::Vec3::Cross(engine::Vec3::Up(), walk.direction);
            if (axis.SqrLength() > 1e-6f) rotation = engine::Quat::AngleAxis(look.lean * walk.pace, axis) * rotation;
        }
    }
    const Mat4 pose = Mat4::Pose(position, rotation, scale);
    engine::Color color = _style.RendererColor(r.materialId, r.color);
    if (look.shade != 1) color = {color.r * look.shade, color.g * look.shade, color.b * look.shade, color.a};
    if (look.parts.empty()) {
        _batch.Add(look.shape, {pose * Mat4::Pose(centre, engine::Quat::Identity(), size), color});
    } else {
        for (const ViewStyle::Part& part : look.parts) {
            engine::Color c = part.color.a > 0 ? part.color : color;
            if (part.shade != 1) c = {c.r * part.shade, c.g * part.shade, c.b * part.shade, c.a};
            if (part.color.a > 0 && color.a < 1) c.a *= color.a;
            const engine::Vec3 at = centre + engine::Vec3{part.at.x * size.x, part.at.y * size.y, part.at.z * size.z};
            const engine::Vec3 extent{part.size.x * size.x, part.size.y * size.y, part.size.z * size.z};
            _batch.Add(part.shape, {pose * Mat4::Pose(at, engine::Quat::Euler(part.turn), extent), c});
        }
    }
    if (look.fillBar) AddFillBar(r, pose, centre, size);
    if (look.signIcons) AddSignIcons(r, pose, centre, size);
    if (look.shape == ViewStyle::Shape::Box && look.parts.empty()) _ground.push_back(r.WorldBounds());
    if (look.shadow > 0) {
        // Under the foot, whichever way the object turns.
        const engine::Vec3 at =
            position + rotation * engine::Vec3{centre.x * scale.x, foot * scale.y, centre.z * scale.z};
        const float across = std::max(size.x * std::fabs(scale.x), size.z * std::fabs(scale.z)) * look.shadow;
        _shadows.push_back({at, across});
    }
}

SceneView::Walk SceneView::WalkOf(const engine::Renderer& r, engine::Vec3 position, float time) {
    const engine::ObjectId id = r.Id();
    Motion& m = _motion[(static_cast<uint64_t>(id.index) << 32) | id.generation];
    m.seen = time;
    const float dt = time - m.time;
    if (m.time < 0 || dt > 0.5f) {
        // New, or back after a while: standing where it is.
        m = {position, {}, 0, 0, time, time};
        return {};
    }
    if (dt > 1e-4f) {
        engine::Vec3 moved = position - m.last;
        moved.y = 0;
        const float speed = moved.Length() / dt;
        // Smoothed over about a tenth of a second, so single uneven frames do not jerk it.
        const float k = std::min(dt / 0.1f, 1.0f);
        m.speed += (speed - m.speed) * k;
        if (speed > 0.05f) m.direction = moved / (speed * dt);
        m.phase += moved.Length() * engine::Pi / WalkStride;
        m.last = position;
        m.time = time;
    }
    return {std::clamp(m.speed / WalkFullSpeed, 0.0f, 1.0f), m.phase, m.direction};
}

void SceneView::AddFillBar(const engine::Renderer& r, const Mat4& pose, engine::Vec3 centre, engine::Vec3 size) {
    const engine::Transform* root = r.GetTransform().Parent();
    const engine::Slider* slider = root ? root->Owner().GetComponentInChildren<engine::Slider>(true) : nullptr;
    const float fill = slider ? slider->NormalizedValue() : 0;
    // High on the side the camera sees (its back: the door faces the way in), out of its face.
    const float back = centre.z - size.z * 0.5f;
    const engine::Vec3 bar{size.x * 0.6f, size.y * 0.09f, size.z * 0.03f};
    const engine::Vec3 at{centre.x, centre.y + size.y * 0.02f, back - bar.z * 0.5f};
    _batch.Add(ViewStyle::Shape::Box, {pose * Mat4::Pose(at, engine::Quat::Identity(), bar), {0.16f, 0.17f, 0.22f, 1}});
    if (fill <= 0) return;
    const engine::Color colour = fill >= 1 ? engine::Color{0.93f, 0.33f, 0.3f, 1}
                                 : fill > 0.75f ? engine::Color{1.0f, 0.76f, 0.2f, 1}
                                                : engine::Color{0.42f, 0.85f, 0.38f, 1};
    const float inner = bar.x * 0.94f;
    const engine::Vec3 filled{inner * fill, bar.y * 0.7f, bar.z};
    const engine::Vec3 fillAt{at.x - inner * 0.5f + filled.x * 0.5f, at.y, at.z - bar.z * 0.3f};
    _batch.Add(ViewStyle::Shape::Box, {pose * Mat4::Pose(fillAt, engine::Quat::Identity(), filled), colour});
}

void SceneView::AddSignIcons(const engine::Renderer& r, const Mat4& pose, engine::Vec3 centre, engine::Vec3 size) {
    const engine::Transform* root = r.GetTransform().Parent();
    const ShopWorldUI* label = root ? root->Owner().GetComponentInChildren<ShopWorldUI>(true) : nullptr;
    if (!label) return;
    std::vector<ViewStyle::SpriteLook> goods;
    for (const auto& image : label->sellUI)
        if (const engine::Image* i = image.Get(); i && !i->spriteId.empty() && i->Owner().ActiveSelf())
            goods.push_back(_style.Sprite(i->spriteId));
    // A board standing on the back wall, facing the camera, and a bubble for each good on it.
    const float back = centre.z - size.z * 0.5f;
    const engine::Vec3 board{size.x * 0.62f, size.y * 0.22f, size.z * 0.05f};
    const engine::Vec3 boardAt{centre.x, centre.y + size.y * 0.5f + board.y * 0.5f, back + size.z * 0.1f};
    _batch.Add(ViewStyle::Shape::Box, {pose * Mat4::Pose(boardAt, engine::Quat::Identity(), board), {0.98f, 0.96f, 0.9f, 1}});
    const float across = std::min(board.y * 0.8f, board.x / 3.4f);
    for (size_t i = 0; i < goods.size(); ++i) {
        const float x = boardAt.x + (static_cast<float>(i) - static_cast<float>(goods.size() - 1) / 2) * across * 1.12f;
        const engine::Vec3 at{x, boardAt.y, boardAt.z - board.z * 0.5f};
        // A dome standing out of the board, towards the camera.
        const engine::Quat facing = engine::Quat::Euler(-90, 0, 0);
        _batch.Add(ViewStyle::Shape::Dome,
                   {pose * Mat4::Pose(at, facing, {across, across * 0.35f, across}), goods[i].color});
    }
}

void SceneView::Collect(engine::Engine& engine) {
    _batch.Clear();
    _ground.clear();
    _shadows.clear();
    float time = static_cast<float>(engine.GetClock().UnscaledTime());
    for (const engine::Renderer* r : engine.GetCameras().EnabledRenderers())
        if (r->IsVisible()) AddRenderer(*r, time);
    // A shadow lies on the top of the box under the foot (feet may sink a little into the land, or
    // stand on a panel), else at the foot.
    for (const Shadow& shadow : _shadows) {
        float y = shadow.at.y;
        for (const engine::Bounds& b : _ground) {
            const engine::Vec3 lo = b.Min(), hi = b.Max();
            if (shadow.at.x < lo.x || shadow.at.x > hi.x || shadow.at.z < lo.z || shadow.at.z > hi.z) continue;
            if (hi.y > y && hi.y < shadow.at.y + MaxShadowRise) y = hi.y;
        }
        _batch.soft.push_back({Mat4::Pose({shadow.at.x, y + 0.02f, shadow.at.z}, engine::Quat::Identity(),
                                          {shadow.across, 0.01f, shadow.across}),
                               ShadowColor});
    }
    _bursts.Collect(engine.GetScenes(), _style, _batch);
    std::erase_if(_motion, [time](const auto& entry) { return time - entry.second.seen > 2; });
}

bool SceneView::CameraMatrix(int width, int height, Mat4& viewProjection, engine::Color& background) const {
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Transform& t = camera->GetTransform();
        float nearZ = std::max(camera->nearClipPlane, 1e-3f);
        float farZ = std::max(camera->farClipPlane, nearZ + 1e-3f);
        Mat4 projection = camera->orthographic
                              ? Mat4::Orthographic(camera->orthographicSize, aspect, nearZ, farZ)
                              : Mat4::Perspective(std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, nearZ, farZ);
        viewProjection = projection * Mat4::View(t.Position(), t.Rotation());
        background = camera->backgroundColor;
        return true;
    }
    background = _style.background;
    return false;
}

void SceneView::DrawInstances(const std::vector<ShapeInstance>& instances, int shape) {
    if (instances.empty()) return;
    glBindVertexArray(_meshes[shape].vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)), instances.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, _meshes[shape].indices, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances.size()));
}

void SceneView::DrawSea(const Mat4& viewProjection, const engine::Transform& camera, engine::Color sky) {
    glUseProgram(_seaProgram);
    glUniformMatrix4fv(_seaViewProjLocation, 1, GL_FALSE, viewProjection.m);
    // Centred where the camera looks at the water (under it when it looks away), reaching well
    // past what it sees.
    const engine::Vec3 eye = camera.Position();
    const engine::Vec3 forward = camera.Forward();
    engine::Vec3 centre = eye;
    if (forward.y < -0.05f) centre = eye + forward * std::min((eye.y - _style.waterLevel) / -forward.y, 100.0f);
    glUniform4f(_seaCentreLocation, centre.x, _style.waterLevel, centre.z, SeaHalfSide);
    glUniform3f(_seaEyeLocation, eye.x, eye.y, eye.z);
    const float time = static_cast<float>(std::fmod(engine::Engine::Current().GetClock().UnscaledTime(), 3600.0));
    glUniform4f(_seaColorLocation, _style.water.r, _style.water.g, _style.water.b, time);
    glUniform4f(_seaHazeLocation, sky.r, sky.g, sky.b, _style.haze);
    glUniform2f(_seaHazeRangeLocation, _style.hazeStart, _style.hazeEnd);
    // Seen from above only; its corners need no winding.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glEnable(GL_CULL_FACE);
}

void SceneView::Draw(engine::Engine& engine, int width, int height) {
    Mat4 viewProjection;
    engine::Color background;
    bool hasCamera = CameraMatrix(width, height, viewProjection, background);
    const engine::Color top = Lighter(background, 0.35f);

    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The sea fills the view under a world (what it misses is the sky's colour); elsewhere the sky
    // is a gradient over the whole picture.
    const bool sky = !hasCamera || !_water;
    glClearColor(background.r, background.g, background.b, 1);
    glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sky) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(_skyProgram);
        glUniform3f(_skyTopLocation, top.r, top.g, top.b);
        glUniform3f(_skyBottomLocation, background.r, background.g, background.b);
        glBindVertexArray(_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (!hasCamera) return;

    Collect(engine);
    const engine::Transform& camera = engine::Camera::Main()->GetTransform();
    const engine::Vec3 eye = camera.Position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    const engine::Vec3 light = engine::Vec3{-0.4f, 0.8f, -0.45f}.Normalized();
    for (const ShapeProgram& p : _shapePrograms) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
        glUniform3f(p.eye, eye.x, eye.y, eye.z);
        glUniform3f(p.light, light.x, light.y, light.z);
        glUniform3f(p.hazeColor, top.r, top.g, top.b);
        glUniform1f(p.hazeAmount, _style.haze);
        glUniform2f(p.hazeRange, _style.hazeStart, _style.hazeEnd);
    }
    // Only boxes have the edges the rim darkens.
    auto programFor = [this](int shape) {
        return _shapePrograms[shape == static_cast<int>(ViewStyle::Shape::Box) ? RimProgram : LitProgram].id;
    };
    // Nearest first, and round things (which mostly stand on boxes) before boxes, so hidden
    // pixels fail the depth test before they are shaded.
    for (auto& list : _batch.opaque) SortNearestFirst(list, eye);
    using S = ViewStyle::Shape;
    for (S shape : {S::Ball, S::Dome, S::Ring, S::Cylinder, S::Cone, S::Roof, S::Box}) {
        glUseProgram(programFor(static_cast<int>(shape)));
        DrawInstances(_batch.opaque[static_cast<int>(shape)], static_cast<int>(shape));
    }
    // After the land, so the sea's pixels hidden behind it are skipped.
    if (_water) DrawSea(viewProjection, camera, top);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(_shapePrograms[SoftProgram].id);
    DrawInstances(_batch.soft, static_cast<int>(S::Cylinder));
    for (int shape = 0; shape < ViewStyle::ShapeCount; ++shape) {
        glUseProgram(programFor(shape));
        DrawInstances(_batch.transparent[shape], shape);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}
