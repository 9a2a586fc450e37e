#include "app/window/SceneView.h"

#include <algorithm>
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
void main() {
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Soft key light with a sky/ground fill, so every face of a box reads apart.
const char* BoxFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLight;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, uLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (0.42 + 0.18 * sky + 0.48 * key);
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

engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, 1};
}

}  // namespace

SceneView::~SceneView() {
    if (_boxProgram) glDeleteProgram(_boxProgram);
    if (_skyProgram) glDeleteProgram(_skyProgram);
    GLuint buffers[] = {_boxVbo, _instanceVbo};
    glDeleteBuffers(2, buffers);
    GLuint arrays[] = {_boxVao, _skyVao};
    glDeleteVertexArrays(2, arrays);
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

    std::vector<float> cube = CubeVertices();
    glGenVertexArrays(1, &_boxVao);
    glBindVertexArray(_boxVao);
    glGenBuffers(1, &_boxVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _boxVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenBuffers(1, &_instanceVbo);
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

    glGenVertexArrays(1, &_skyVao);
    return true;
}

void SceneView::Collect(engine::Engine& engine) {
    _opaque.clear();
    _transparent.clear();
    for (engine::Renderer* r : engine.GetCameras().EnabledRenderers()) {
        if (!r->IsVisible()) continue;
        const engine::Transform& t = r->GetTransform();
        Mat4 box = Mat4::Pose(r->localBounds.center, engine::Quat::Identity(), r->localBounds.Size());
        Instance instance{Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale()) * box,
                          _style.RendererColor(r->materialId, r->color)};
        (instance.color.a < 0.999f ? _transparent : _opaque).push_back(instance);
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
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glUseProgram(_boxProgram);
    glUniformMatrix4fv(_viewProjLocation, 1, GL_FALSE, viewProjection.m);
    engine::Vec3 light = engine::Vec3{-0.4f, 0.8f, -0.45f}.Normalized();
    glUniform3f(_lightLocation, light.x, light.y, light.z);
    glBindVertexArray(_boxVao);
    auto drawAll = [&](const std::vector<Instance>& instances) {
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 36, static_cast<GLsizei>(instances.size()));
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
