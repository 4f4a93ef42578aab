// PENDING: the texture manager's reset (texmgrReset), until the texture
// manager is built: the reset counts.
#pragma once

void texmgrReset();
extern int TextureResets;
