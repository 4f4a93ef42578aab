#include "avionics/pod_pending.h"

PodStateRecord PodState = {};
