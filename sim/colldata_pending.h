// PENDING: the collision data "\lev\coll.dat" is not read yet;
// LoadCollisionData only counts its calls (read by tests).
#pragma once

void LoadCollisionData();
extern int CollisionDataLoads;
