// The 3D engine's parts of a hardware start and a hardware frame: the fog
// volumes' set-up, the sun flare, the polygon pipeline's API choice and object
// brackets, the hardware polygon pools and the night-vision mode.
#pragma once

#include <cstdint>

// Fog volumes: set up once for the API; the cloud surface the fog draws through.
void fogInitialise(int api);
extern std::int32_t FogCloudSurface;
// Sun flare: its effect set for the API; closed when the hardware stops.
void sunfInit(int api);
void sunfClose();
// Polygon pipeline: the back end its polygons go to; UpdatePoolingMode
// answers whether this object's polygons are pooled (then FlushPolygonPool
// draws them at the object's end).
void SelectRenderApi(int api);
int UpdatePoolingMode();
void FlushPolygonPool();
// Hardware polygon pools: one-off set-up (fatal on a second call) and the
// per-object start.
void InitPolyManager();
void StartPolyObject();
// 1 while night-vision rendering is on.
int IsNvgMode();
