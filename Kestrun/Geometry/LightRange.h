#pragma once
// Distance at which the attenuation 1 / (kc + kl*d + kq*d^2) falls to 1/256. A term below 1e-7
// counts as absent; an absent constant term counts as 1; with neither kl nor kq the range is 1000000.
float lightRange(float constant, float linear, float quadratic);
