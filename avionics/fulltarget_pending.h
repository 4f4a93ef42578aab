// PENDING: the full-screen target display is not built; the views that name
// it as their overlay draw nothing over the scene yet.
#pragma once

void DisplayFullTarget();
