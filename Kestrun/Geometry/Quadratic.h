#pragma once
// Real roots of a*x^2 + b*x + c = 0 (a not 0): (-b - s) / 2a first, (-b + s) / 2a second.
// Returns 1 with both written, 0 without a real root (nothing written).
int solveQuadratic(float a, float b, float c, float* firstRoot, float* secondRoot);
