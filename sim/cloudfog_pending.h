// PENDING: the cloud levels of level loading are not built; see cloudfog_pending.cpp.
#pragma once

// The cloud-layer passage effect: fog drawn while the camera is inside a cloud
// level. The hardware layer runs it at most once a frame (flash-clouds option).
void DrawCloudFog();
