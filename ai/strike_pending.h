// PENDING: the fights of an abstract flight (ground fire on it, air combat,
// its strike), until ProcessAbstractEngagements is built with the strike
// attack processing; an abstract flight meets nothing.
#pragma once

struct Flight;

void ProcessAbstractEngagements(Flight* flight);
