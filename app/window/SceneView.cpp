#include "app/window/SceneView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Camera.h"
#include "engine/Cameras.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace {

const char* BoxVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLocal;
void main() {
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vLocal = aPosition;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Soft key light with a sky/ground fill, so every face of a box reads apart, and a thin darker
// rim along the box's edges (a constant width on screen) so neighbouring boxes of one colour stay
// apart too.
const char* BoxFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vLocal;
uniform vec3 uLight;
uniform float uRim;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, uLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.42 + 0.18 * sky + 0.48 * key);
    // Pixels to the nearest edge along each axis; the face's own axis is always at its edge.
    vec3 toEdge = (0.5 - abs(vLocal)) / max(fwidth(vLocal), vec3(1e-6));
    vec3 a = abs(vLocal);
    float d = (a.x >= a.y && a.x >= a.z) ? min(toEdge.y, toEdge.z)
            : (a.y >= a.z) ? min(toEdge.x, toEdge.z) : min(toEdge.x, toEdge.y);
    lit *= mix(mix(1.0, 0.78, uRim), 1.0, smoothstep(0.5, 1.5, d));
    outColor = vec4(min(lit, vec3(1.0)), vColor.a);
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

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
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

// A unit cube centred on the origin: position and face normal per vertex.
std::vector<float> CubeVertices() {
    struct Face {
        engine::Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    std::vector<float> out;
    for (const Face& f : faces) {
        engine::Vec3 c = f.n * 0.5f;
        engine::Vec3 corners[4] = {c - f.u * 0.5f - f.v * 0.5f, c + f.u * 0.5f - f.v * 0.5f,
                                   c + f.u * 0.5f + f.v * 0.5f, c - f.u * 0.5f + f.v * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            out.insert(out.end(), {corners[i].x, corners[i].y, corners[i].z, f.n.x, f.n.y, f.n.z});
        }
    }
    return out;
}

// A round solid of unit height centred on the origin, radius 0.5 at the top and `bottom` at the
// foot (0: a cone pointing down), with its caps.
std::vector<float> RoundVertices(float bottom) {
    constexpr int Segments = 24;
    const float top = 0.5f;
    std::vector<float> out;
    auto put = [&out](engine::Vec3 p, engine::Vec3 n) { out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); };
    for (int i = 0; i < Segments; ++i) {
        float a0 = 2 * engine::Pi * static_cast<float>(i) / Segments;
        float a1 = 2 * engine::Pi * static_cast<float>(i + 1) / Segments;
        engine::Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        // The side leans by the difference of the radii.
        float lean = top - bottom;
        engine::Vec3 n0 = engine::Vec3{d0.x, lean, d0.z}.Normalized(), n1 = engine::Vec3{d1.x, lean, d1.z}.Normalized();
        engine::Vec3 t0 = d0 * top + engine::Vec3{0, 0.5f, 0}, t1 = d1 * top + engine::Vec3{0, 0.5f, 0};
        engine::Vec3 b0 = d0 * bottom - engine::Vec3{0, 0.5f, 0}, b1 = d1 * bottom - engine::Vec3{0, 0.5f, 0};
        // Counter-clockwise seen from outside, as the boxes are.
        put(b0, n0), put(t0, n0), put(t1, n1);
        put(b0, n0), put(t1, n1), put(b1, n1);
        put({0, 0.5f, 0}, {0, 1, 0}), put(t1, {0, 1, 0}), put(t0, {0, 1, 0});
        if (bottom > 0) put({0, -0.5f, 0}, {0, -1, 0}), put(b0, {0, -1, 0}), put(b1, {0, -1, 0});
    }
    return out;
}

engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, 1};
}

}  // namespace

SceneView::~SceneView() {
    if (_boxProgram) glDeleteProgram(_boxProgram);
    if (_skyProgram) glDeleteProgram(_skyProgram);
    glDeleteBuffers(1, &_instanceVbo);
    glDeleteVertexArrays(1, &_skyVao);
    for (Mesh& mesh : _meshes) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
}

bool SceneView::Init(std::string& error) {
    _boxProgram = Link(BoxVertex, BoxFragment, error);
    if (!_boxProgram) return false;
    _skyProgram = Link(SkyVertex, SkyFragment, error);
    if (!_skyProgram) return false;
    _viewProjLocation = glGetUniformLocation(_boxProgram, "uViewProjection");
    _lightLocation = glGetUniformLocation(_boxProgram, "uLight");
    _skyTopLocation = glGetUniformLocation(_skyProgram, "uTop");
    _skyBottomLocation = glGetUniformLocation(_skyProgram, "uBottom");

    _rimLocation = glGetUniformLocation(_boxProgram, "uRim");
    glGenBuffers(1, &_instanceVbo);
    BuildMesh(_meshes[static_cast<int>(ViewStyle::Shape::Box)], CubeVertices());
    BuildMesh(_meshes[static_cast<int>(ViewStyle::Shape::Cylinder)], RoundVertices(0.5f));
    BuildMesh(_meshes[static_cast<int>(ViewStyle::Shape::Cone)], RoundVertices(0));

    glGenVertexArrays(1, &_skyVao);
    return true;
}

void SceneView::BuildMesh(Mesh& mesh, const std::vector<float>& vertices) {
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    const GLsizei stride = sizeof(Instance);
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
    mesh.vertices = static_cast<GLsizei>(vertices.size() / 6);
}

void SceneView::Collect(engine::Engine& engine) {
    for (int i = 0; i < ShapeCount; ++i) {
        _opaque[i].clear();
        _transparent[i].clear();
    }
    float time = static_cast<float>(engine.GetClock().UnscaledTime());
    for (engine::Renderer* r : engine.GetCameras().EnabledRenderers()) {
        if (!r->IsVisible()) continue;
        const engine::Transform& t = r->GetTransform();
        ViewStyle::MeshLook look = _style.Look(r->meshId);
        engine::Vec3 position = t.Position();
        engine::Quat rotation = t.Rotation();
        if (look.spin != 0) rotation = engine::Quat::AngleAxis(look.spin * time, engine::Vec3::Up()) * rotation;
        if (look.bob != 0) position.y += look.bob * std::sin(time * 3);
        Mat4 shape = Mat4::Pose(r->localBounds.center, engine::Quat::Identity(), r->localBounds.Size());
        Instance instance{Mat4::Pose(position, rotation, t.LossyScale()) * shape,
                          _style.RendererColor(r->materialId, r->color)};
        int kind = static_cast<int>(look.shape);
        (instance.color.a < 0.999f ? _transparent : _opaque)[kind].push_back(instance);
    }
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

void SceneView::Draw(engine::Engine& engine, int width, int height) {
    Mat4 viewProjection;
    engine::Color background;
    bool hasCamera = CameraMatrix(width, height, viewProjection, background);

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(_skyProgram);
    engine::Color top = Lighter(background, 0.35f);
    glUniform3f(_skyTopLocation, top.r, top.g, top.b);
    glUniform3f(_skyBottomLocation, background.r, background.g, background.b);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!hasCamera) return;

    Collect(engine);
    if (_water) {
        // A wide flat slab under the camera's view: the sea the islands stand in.
        const engine::Transform& eye = engine::Camera::Main()->GetTransform();
        engine::Vec3 at = eye.Position();
        Mat4 sea = Mat4::Pose({at.x, _style.waterLevel - 0.5f, at.z + 40}, engine::Quat::Identity(), {400, 1, 400});
        _opaque[static_cast<int>(ViewStyle::Shape::Box)].push_back({sea, _style.water});
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glUseProgram(_boxProgram);
    glUniformMatrix4fv(_viewProjLocation, 1, GL_FALSE, viewProjection.m);
    engine::Vec3 light = engine::Vec3{-0.4f, 0.8f, -0.45f}.Normalized();
    glUniform3f(_lightLocation, light.x, light.y, light.z);
    auto drawAll = [&](std::vector<Instance>* byShape) {
        for (int kind = 0; kind < ShapeCount; ++kind) {
            const std::vector<Instance>& instances = byShape[kind];
            if (instances.empty()) continue;
            // Only boxes have the edges the rim darkens.
            glUniform1f(_rimLocation, kind == static_cast<int>(ViewStyle::Shape::Box) ? 1.0f : 0.0f);
            glBindVertexArray(_meshes[kind].vao);
            glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                         instances.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLES, 0, _meshes[kind].vertices, static_cast<GLsizei>(instances.size()));
        }
    };
    drawAll(_opaque);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawAll(_transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}
