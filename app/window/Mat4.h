/*
 * Builds the matrices that take a point from model space to clip space, and chains them. Points
 * are columns, so a product applies its right side first: projection * View * Pose places the
 * object, then brings it before the camera, then projects it.
 */
#pragma once
#include <cmath>

#include "engine/Math.h"

// Column-major 4×4 matrix as OpenGL takes it.
struct Mat4 {
    // Identity, which the builders rely on for entries they leave unset, such as Pose's bottom
    // row.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Columns lie one after another: At(0, 3), the x translation, is m[12].
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(i, k) * o.At(k, j);
                r.At(i, j) = s;
            }
        return r;
    }

    // Translation, rotation and scale applied scale first.
    static Mat4 Pose(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
        Mat4 r;
        engine::Vec3 x = q * engine::Vec3{s.x, 0, 0};
        engine::Vec3 y = q * engine::Vec3{0, s.y, 0};
        engine::Vec3 z = q * engine::Vec3{0, 0, s.z};
        r.At(0, 0) = x.x; r.At(1, 0) = x.y; r.At(2, 0) = x.z;
        r.At(0, 1) = y.x; r.At(1, 1) = y.y; r.At(2, 1) = y.z;
        r.At(0, 2) = z.x; r.At(1, 2) = z.y; r.At(2, 2) = z.z;
        r.At(0, 3) = t.x; r.At(1, 3) = t.y; r.At(2, 3) = t.z;
        return r;
    }

    // World to OpenGL eye space for a camera looking along its +z with +y up: eye space looks
    // along -z, so the camera's z is flipped.
    static Mat4 View(engine::Vec3 position, engine::Quat rotation) {
        engine::Quat inv = rotation.Inverse();
        engine::Vec3 x = inv * engine::Vec3{1, 0, 0};
        engine::Vec3 y = inv * engine::Vec3{0, 1, 0};
        engine::Vec3 z = inv * engine::Vec3{0, 0, 1};
        engine::Vec3 t = inv * (-position);
        Mat4 r;
        r.At(0, 0) = x.x; r.At(0, 1) = y.x; r.At(0, 2) = z.x; r.At(0, 3) = t.x;
        r.At(1, 0) = x.y; r.At(1, 1) = y.y; r.At(1, 2) = z.y; r.At(1, 3) = t.y;
        // The whole row is negated, translation included, so a point 5 ahead of the camera gets z
        // = -5.
        r.At(2, 0) = -x.z; r.At(2, 1) = -y.z; r.At(2, 2) = -z.z; r.At(2, 3) = -t.z;
        return r;
    }

    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * engine::Deg2Rad * 0.5f);
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        // Near 1 and far 3 give -2 and -3 here: eye z -1 maps to -1 / 1 = -1, z -3 to 3 / 3 = 1.
        r.At(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.At(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        r.At(3, 2) = -1;
        // Clears the identity's 1, leaving w as the distance ahead that x, y and z are divided by.
        r.At(3, 3) = 0;
        return r;
    }

    static Mat4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
        Mat4 r;
        r.At(0, 0) = 1.0f / (halfHeight * aspect);
        r.At(1, 1) = 1.0f / halfHeight;
        r.At(2, 2) = -2.0f / (farZ - nearZ);
        r.At(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
};
