// Level data loading: LoadWorldData allocates the world stores and loads the
// level data once when the front end starts (unless "dont_load_world" was
// given), and FreeQ71 releases the stores at exit.
#pragma once

// Once, from the front end's build when PreloadWorldFlag is set. The first
// call registers FreeQ71 at exit ("Can't register atexit for FreeQ71").
void LoadWorldData();
// Creates the dummy plane 3999 (type 0, everything else 0).
void CreateDummyPlane();
// Exit function: releases the world stores in their order.
void FreeQ71();
